/*
 * Expands #Name# variables in path texts against an invented Windows system and checks the
 * strings, their lengths, the fallbacks and the cuts at size limits. FakeSystem holds the folders,
 * registry values and date; lookups() wraps them in callbacks that get the struct back through a
 * void pointer, and expand() and measure() hand these to expand_path_text. A test changes the
 * fields first and expands afterwards, since the lookups are built anew for each call and point
 * into the struct's strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/path_expansion.h"

namespace {

// A system whose folders, registry values and date the test chooses.
struct FakeSystem {
  std::string windows = "C:\\WINDOWS";
  std::string system = "C:\\WINDOWS\\system32";
  std::string system_wow64 = "C:\\WINDOWS\\SysWOW64";
  // When false, each registry read answers KEY_MISSING, whatever the two maps hold.
  bool version_key = true;
  std::map<std::string, std::string> values = {{"ProgramFilesDir", "C:\\Program Files"},
                                               {"CommonFilesDir", "C:\\Program Files\\Common"}};
  // CommonFilesDir is left out here, so the native #CommonFiles# has to be built from this folder:
  // "C:\Program Files 64\Common Files".
  std::map<std::string, std::string> values_64 = {{"ProgramFilesDir", "C:\\Program Files 64"}};
  FolderSet folders = FOLDERS_OF_PROGRAM;
  // The desktop path ends in a backslash for the case that expects it to be dropped. Erasing an
  // entry makes the lookup for that folder fail.
  std::map<int, std::string> shell = {
      {SHELL_FOLDER_PERSONAL, "C:\\Users\\ann\\Documents"},
      {SHELL_FOLDER_DESKTOP_DIRECTORY, "C:\\Users\\ann\\Desktop\\"},
      {SHELL_FOLDER_APPDATA, "C:\\Users\\ann\\AppData\\Roaming"},
      {SHELL_FOLDER_LOCAL_APPDATA, "C:\\Users\\ann\\AppData\\Local"},
      {SHELL_FOLDER_PROFILE, "C:\\Users\\ann"}};
  // Month and day have one digit, which tells the forms apart: #Month# gives "6", while #Date#
  // pads both to "20100605".
  LocalDate date = {2010, 6, 5};
  std::string destination = "C:\\Program Files\\Sim";
  std::string source = "E:\\SETUP.EXE";
  int is_nt = 1;

  static FakeSystem& of(void* c) { return *static_cast<FakeSystem*>(c); }
  static bool put(char* out, const std::string& s) {
    // The callbacks are given no buffer size, so a fake value must be shorter than VARIABLE_SIZE
    // to leave room for its zero.
    EXPECT_LT(s.size(), VARIABLE_SIZE);
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
  }

  // The lambdas capture nothing and reach the fields through the first member, the context
  // pointer. The result also holds pointers into destination and source, so it is good only until
  // those strings change.
  VariableLookups lookups() {
    return {this,
            [](void* c, char* out) { return put(out, of(c).windows); },
            [](void* c, bool wow64, char* out) {
              return put(out, wow64 ? of(c).system_wow64 : of(c).system);
            },
            [](void* c, const char* name, bool view_64, char* out) {
              FakeSystem& f = of(c);
              // The key is tested before the value because the two failures lead to different
              // results: without CommonFilesDir the path is built from ProgramFilesDir, but
              // without the key #CommonFiles# stays in the text.
              if (!f.version_key) return KEY_MISSING;
              auto& values = view_64 ? f.values_64 : f.values;
              auto v = values.find(name);
              if (v == values.end()) return VALUE_MISSING;
              put(out, v->second);
              return VALUE_READ;
            },
            [](void* c, int csidl, char* out) {
              auto v = of(c).shell.find(csidl);
              // The buffer is written only when the folder was found, as && skips put() otherwise.
              return v != of(c).shell.end() && put(out, v->second);
            },
            [](void* c) { return of(c).date; },
            destination.c_str(),
            source.c_str(),
            is_nt,
            folders};
  }

  // A smaller work_size forces the cuts that long texts meet. The output starts full of '?', so
  // the length check can't pass merely because a fresh buffer holds zeros.
  std::string expand(const std::string& text, uint32_t work_size = EXPANSION_LIMIT) {
    std::vector<char> work(work_size);
    std::vector<char> out(EXPANSION_LIMIT, '?');
    uint32_t n = expand_path_text(out.data(), text.c_str(), EXPANSION_LIMIT, work.data(), work_size,
                                  lookups());
    EXPECT_EQ(n, std::strlen(out.data())) << text;
    return out.data();
  }

  // A null destination asks for the length alone, not counting the terminating zero.
  uint32_t measure(const std::string& text) {
    std::vector<char> work(EXPANSION_LIMIT);
    return expand_path_text(nullptr, text.c_str(), EXPANSION_LIMIT, work.data(), EXPANSION_LIMIT,
                            lookups());
  }
};

}  // namespace

// Names match in any case, an unknown or empty name vanishes together with its marks, and a #
// without a partner stays. Marks pair up from the left: in "x#y#z#w" the pair around y goes and
// the third # is left over, giving "xz#w".
TEST(ExpandPathVariables, Texts) {
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"#Program Files#\\Sub\\#Year#", "C:\\Program Files\\Sub\\2010"},
      {"#windows#", "C:\\WINDOWS"},
      {"#WINDOWS#\\#SYSTEM#", "C:\\WINDOWS\\C:\\WINDOWS\\system32"},
      {"50#", "50#"},
      {"a#b", "a#b"},
      {"#Nothing#\\x", "\\x"},
      {"a#b#c", "ac"},
      {"##x", "x"},
      {"x#y#z#w", "xz#w"},
      {"#Desktop#\\link", "C:\\Users\\ann\\Desktop\\link"},  // trailing backslash dropped
      {"#MyDocuments#", "C:\\Users\\ann\\Documents"},
      {"#InstallDir#\\bin", "C:\\Program Files\\Sim\\bin"},
      {"#SourceDir#\\readme.txt", "E:\\readme.txt"},
      {"#CommonFiles#", "C:\\Program Files\\Common"},
      {"#Program Files (x64)#", "C:\\Program Files 64"},
      {"#AppData#", "C:\\Users\\ann\\AppData\\Roaming"},
      {"#LocalAppData#", "C:\\Users\\ann\\AppData\\Local"},
      {"#UserDir#", "C:\\Users\\ann"},
      {"#Date#-#Year#-#Month#-#Day#", "20100605-2010-6-5"},
      {"", ""},
      {"plain text", "plain text"},
  };
  FakeSystem f;
  for (const Case& c : cases) EXPECT_EQ(f.expand(c.text), c.expanded) << c.text;
}

// A 64-bit product names the native folders; its 32-bit parts, and the
// "(x86)" variables anywhere, the 32-bit ones.
TEST(ExpandPathVariables, FolderSets) {
  // The set decides only the plain names. Program Files moves to the 64-bit value for
  // FOLDERS_NATIVE, System moves to SysWOW64 for FOLDERS_32, and the names marked (x86) or (x64)
  // give the same folder in whichever set they are tried. The bar is ordinary text that keeps the
  // results apart.
  struct Case {
    FolderSet folders;
    const char* text;
    const char* expanded;
  } cases[] = {
      {FOLDERS_OF_PROGRAM, "#Program Files#|#System#", "C:\\Program Files|C:\\WINDOWS\\system32"},
      {FOLDERS_NATIVE, "#Program Files#|#System#", "C:\\Program Files 64|C:\\WINDOWS\\system32"},
      {FOLDERS_32, "#Program Files#|#System#", "C:\\Program Files|C:\\WINDOWS\\SysWOW64"},
      {FOLDERS_NATIVE, "#CommonFiles#", "C:\\Program Files 64\\Common Files"},
      {FOLDERS_NATIVE, "#Program Files (x86)#|#CommonFiles (x86)#|#System (x86)#",
       "C:\\Program Files|C:\\Program Files\\Common|C:\\WINDOWS\\SysWOW64"},
      {FOLDERS_OF_PROGRAM, "#program files (X86)#|#System (x86)#",
       "C:\\Program Files|C:\\WINDOWS\\SysWOW64"},
      {FOLDERS_32, "#Program Files (x64)#", "C:\\Program Files 64"},
  };
  for (const Case& c : cases) {
    FakeSystem f;
    f.folders = c.folders;
    EXPECT_EQ(f.expand(c.text), c.expanded) << c.text << " in set " << c.folders;
  }
}

TEST(ExpandPathVariables, ValuesAreNotScannedAgain) {
  FakeSystem f;
  // The value itself looks like a variable and must come out unchanged, so that a real folder with
  // # in its name keeps it.
  f.destination = "D:\\#Windows#";
  EXPECT_EQ(f.expand("#InstallDir#"), "D:\\#Windows#");
}

TEST(ExpandPathVariables, TrailingBackslashOfLongerValuesOnly) {
  FakeSystem f;
  // A root keeps its backslash: "D:" alone would mean the current folder of that drive, not its
  // root.
  f.destination = "D:\\";
  EXPECT_EQ(f.expand("#InstallDir#"), "D:\\");
  f.destination = "D:\\Apps\\";
  EXPECT_EQ(f.expand("#InstallDir#"), "D:\\Apps");
  f.destination = "";
  EXPECT_EQ(f.expand("#InstallDir#\\x"), "\\x");
  f.windows = "C:\\WINDOWS\\";
  EXPECT_EQ(f.expand("#Windows#"), "C:\\WINDOWS");
}

TEST(ExpandPathVariables, SourceDirWithoutBackslash) {
  FakeSystem f;
  // With no backslash there is no file name to cut off, so the whole source is used.
  f.source = "SETUP.EXE";
  EXPECT_EQ(f.expand("#SourceDir#"), "SETUP.EXE");
}

TEST(ExpandPathVariables, MeasuringPassWithInjectedDates) {
  FakeSystem f;
  f.date = {2010, 6, 5};
  EXPECT_EQ(f.measure("#Day#"), 1u);
  // Days carry no leading zero, so the measured length depends on the date: 1 for the 5th, 2 for
  // the 25th.
  f.date = {2010, 6, 25};
  EXPECT_EQ(f.measure("#Day#"), 2u);
  // The year isn't padded, so this date takes seven characters instead of eight.
  f.date = {999, 12, 31};
  EXPECT_EQ(f.expand("#Date#"), "9991231");
  f.date = {9999, 12, 31};
  EXPECT_EQ(f.expand("#Date#"), "99991231");
  EXPECT_EQ(f.measure("#Program Files#\\#Nothing#"), std::strlen("C:\\Program Files\\"));
}

TEST(ExpandPathVariables, Fallbacks) {
  // Where no substitute exists the variable stays in the text with its marks, unlike an unknown
  // name, which vanishes. Other cases build on a neighbour: on NT, LocalAppData takes the parent
  // of AppData, so "C:\Users\ann\AppData\Roaming" leads to "C:\Users\ann\AppData\Local
  // Settings\Application Data".
  struct Case {
    const char* what;
    void (*change)(FakeSystem&);
    const char* text;
    const char* expanded;
  } cases[] = {
      {"CommonFilesDir missing", [](FakeSystem& f) { f.values.erase("CommonFilesDir"); },
       "#CommonFiles#", "C:\\Program Files\\Common Files"},
      {"both values missing", [](FakeSystem& f) { f.values.clear(); }, "#CommonFiles#",
       "#CommonFiles#"},
      {"key missing, common files", [](FakeSystem& f) { f.version_key = false; },
       "#CommonFiles#\\x", "#CommonFiles#\\x"},
      {"key missing, program files", [](FakeSystem& f) { f.version_key = false; },
       "#Program Files#", "#Program Files#"},
      {"ProgramFilesDir missing", [](FakeSystem& f) { f.values.clear(); }, "#Program Files#",
       "#Program Files#"},
      {"no documents folder", [](FakeSystem& f) { f.shell.clear(); }, "#MyDocuments#\\a",
       "#MyDocuments#\\a"},
      {"no desktop folder", [](FakeSystem& f) { f.shell.clear(); }, "#Desktop#", "#Desktop#"},
      {"no AppData, NT", [](FakeSystem& f) { f.shell.clear(); }, "#AppData#",
       "C:\\WINDOWS\\Profiles\\Administrator\\Application Data"},
      {"no AppData, 9x",
       [](FakeSystem& f) {
         f.shell.clear();
         f.is_nt = 0;
       },
       "#AppData#", "C:\\WINDOWS\\Application Data"},
      {"no LocalAppData, NT", [](FakeSystem& f) { f.shell.erase(SHELL_FOLDER_LOCAL_APPDATA); },
       "#LocalAppData#", "C:\\Users\\ann\\AppData\\Local Settings\\Application Data"},
      {"no LocalAppData nor AppData, NT", [](FakeSystem& f) { f.shell.clear(); }, "#LocalAppData#",
       "C:\\WINDOWS\\Profiles\\Administrator\\Local Settings\\Application Data"},
      {"no LocalAppData, 9x",
       [](FakeSystem& f) {
         // AppData is still there, yet on 9x the substitute comes from the Windows folder and not
         // from AppData's parent.
         f.shell.erase(SHELL_FOLDER_LOCAL_APPDATA);
         f.is_nt = 0;
       },
       "#LocalAppData#", "C:\\WINDOWS\\Application Data"},
      {"no profile, 9x",
       [](FakeSystem& f) {
         f.shell.erase(SHELL_FOLDER_PROFILE);
         f.is_nt = 0;
       },
       "#UserDir#", "C:\\WINDOWS"},
      {"no profile, NT", [](FakeSystem& f) { f.shell.erase(SHELL_FOLDER_PROFILE); }, "#UserDir#",
       "C:\\Users\\ann\\AppData"},
      {"no profile, AppData without backslash",
       [](FakeSystem& f) {
         f.shell.erase(SHELL_FOLDER_PROFILE);
         // A path without a backslash has no parent to take, so the last resort "c:\" is used.
         f.shell[SHELL_FOLDER_APPDATA] = "AppData";
       },
       "#UserDir#", "c:\\"},
      {"no profile nor AppData, NT", [](FakeSystem& f) { f.shell.clear(); }, "#UserDir#", "c:\\"},
  };
  for (const Case& c : cases) {
    FakeSystem f;
    c.change(f);
    EXPECT_EQ(f.expand(c.text), c.expanded) << c.what;
  }
}

TEST(ExpandPathVariables, LimitsCutWithoutWritingPast) {
  FakeSystem f;
  std::vector<char> work(EXPANSION_LIMIT);
  auto into = [&](size_t buffer, uint32_t limit, const char* text, std::string* out) {
    // The buffer is exactly `buffer` bytes, so ASan sees any write past it.
    std::vector<char> dest(buffer, '?');
    // The string below is taken with strnlen, so a missing zero shows as a wrong text and not as a
    // read past the buffer.
    uint32_t n = expand_path_text(buffer ? dest.data() : nullptr, text, limit, work.data(),
                                  EXPANSION_LIMIT, f.lookups());
    *out = buffer ? std::string(dest.data(), strnlen(dest.data(), buffer)) : "";
    return n;
  };
  std::string out;
  // The returned length is that of the whole result, 12, even when less is stored. A limit of 8
  // leaves 7 characters and the zero; 13 is the smallest limit that holds it all.
  EXPECT_EQ(into(8, 8, "#Windows#\\x", &out), 12u);
  EXPECT_EQ(out, "C:\\WIND");
  EXPECT_EQ(into(13, 13, "#Windows#\\x", &out), 12u);
  EXPECT_EQ(out, "C:\\WINDOWS\\x");
  EXPECT_EQ(into(1, 1, "#Windows#", &out), 10u);
  EXPECT_EQ(out, "");
  {
    char untouched[2] = {'?', '?'};
    // With a limit of 0 not even the zero is written, but the length is still returned.
    EXPECT_EQ(expand_path_text(untouched, "abc", 0, work.data(), EXPANSION_LIMIT, f.lookups()), 3u);
    EXPECT_EQ(untouched[0], '?');
  }
  // In place, as the default folder is expanded.
  char path[260] = "#InstallDir#\\#Year#";
  // The result has 25 characters and the text it replaces 19, so output written before the text
  // was fully read would destroy the rest of it.
  EXPECT_EQ(expand_path_text(path, path, sizeof path, work.data(), EXPANSION_LIMIT, f.lookups()),
            std::strlen("C:\\Program Files\\Sim\\2010"));
  EXPECT_STREQ(path, "C:\\Program Files\\Sim\\2010");
}

TEST(ExpandPathVariables, OverlongTextsAndValuesAreCut) {
  FakeSystem f;
  // The work buffer holds 15 characters: the value and the text after it are cut.
  EXPECT_EQ(f.expand("abc#Windows#def", 16), "abcC:\\WINDOWSde");
  // The text is cut before the variable is reached, so nothing of its value appears.
  EXPECT_EQ(f.expand("abcdefghijklmnopq#Windows#", 16), "abcdefghijklmno");
  EXPECT_EQ(f.expand("abcdefghijklmn#x", 16), "abcdefghijklmn#");
  // Measuring goes through the work buffer too, so the length it reports is cut by the same limit.
  EXPECT_EQ(f.measure(std::string(70000, 'a')), EXPANSION_LIMIT - 1);
  // A name longer than any variable's vanishes like any unknown name.
  EXPECT_EQ(f.expand("#" + std::string(300, 'x') + "#y"), "y");
  EXPECT_EQ(f.expand("#" + std::string(258, 'x') + "#y"), "y");
  // Values that would not fit their 260-byte buffer are cut to it.
  f.windows = "C:\\" + std::string(247, 'w');
  // Without the shell folder the path starts from the 250-character Windows folder. "\Profiles"
  // brings it to 259, which with the zero fills the 260 bytes, so the rest is lost.
  f.shell.clear();
  EXPECT_EQ(f.expand("#AppData#"), f.windows + "\\Profiles");
}
