// The uninstaller's portable part: the chain reader on valid and damaged
// chains, the path rules of records, the order of removal, its own image
// end, its switches and its closing message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "system/removable_keys.h"
#include "tests/support/chain_composer.h"
#include "uninstaller/canonical_path.h"
#include "uninstaller/chain_reader.h"
#include "uninstaller/image_end.h"
#include "uninstaller/record_paths.h"
#include "uninstaller/removal_order.h"
#include "uninstaller/removal_report.h"
#include "uninstaller/uninstall_switches.h"
#include "uninstaller/uninstall_texts.h"

using namespace chain_test;
using namespace orvex;

namespace {

// A ChainText is a pointer with a length, so the copy goes by the length and does not count on a
// terminating zero.
std::string str(ChainText t) { return std::string(t.text, t.length); }

// Two installations, the second an update with a shortcut and its own key.
std::vector<Installed> two_installations() {
  Installed first;
  // Folders that begin with "." are relative to the installation folder and the others are
  // absolute, so both sorts pass through the tests. Uninstall.exe stands first, and as lists are
  // undone backwards it is the last file to go.
  first.files = {{".", "Uninstall.exe", 0},
                 {".", "data", 0},
                 {".\\bin", "app.exe", UNINSTALL_CHECK_IN_USE},
                 {"C:\\Windows\\System32", "shared.dll", UNINSTALL_SHARED | UNINSTALL_UNREGISTER}};
  // The Uninstall entry comes first among the keys, which makes it the very last step of the whole
  // plan.
  first.keys = {{ROOT_HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo"},
                {ROOT_HKCU, "Software\\Demo"}};
  Installed second;
  second.files = {{".\\bin", "tool.exe", 0}, {"C:\\Windows\\Fonts", "demo.ttf", UNINSTALL_FONT}};
  second.shortcuts = {{1, "C:\\Menu\\Programs\\Demo\\Tools", "", "Tool.lnk"},
                      {0, "C:\\Desktop", "C:\\Users\\Public\\Desktop", "Demo.lnk"}};
  second.keys = {{ROOT_HKCU, "Software\\Demo\\Tools"}};
  // Zero bits still count as options that are present: TwoInstallationsAreReadWhole expects
  // has_options to be true beside option_bits of 0.
  second.option_bits = 0;
  return {first, second};
}

// Reads bytes through a buffer that outlives the call. The record readers later get only the chain
// and offsets, so the bytes behind the chain have to stay. The next call replaces them, so a test
// may use only the chain it read last.
ChainResult read(const Bytes& bytes, UninstallChain* chain) {
  // An exact heap copy, so that a read past the end is caught.
  static std::vector<uint8_t> copy;
  // An empty input gives a size of 0, perhaps with a null pointer, so the reader has to go by the
  // size.
  copy.assign(bytes.begin(), bytes.end());
  return read_uninstall_chain(copy.data(), (uint32_t)copy.size(), chain);
}

// Plans the removal and turns the steps into readable lines, reading each record back from its
// step's offset. A test can then compare the whole order at once, and a step that points at the
// wrong record shows up as a wrong name.
std::vector<std::string> plan_names(const UninstallChain& chain, const char* base) {
  // plan_removal fills the caller's array with one step per record, so it needs room for
  // record_count steps.
  std::vector<RemovalStep> steps(chain.record_count);
  EXPECT_TRUE(plan_removal(chain, base, steps.data()));
  std::vector<std::string> names;
  for (const RemovalStep& s : steps) {
    // The record readers move the offset past what they read, and the step is const, so they get a
    // copy.
    uint32_t offset = s.offset;
    if (s.kind == STEP_FILE) {
      FileRecord r;
      EXPECT_TRUE(read_file_record(chain, s.end, &offset, &r));
      names.push_back("file " + str(r.name));
    } else if (s.kind == STEP_SHORTCUT) {
      ShortcutRecord r;
      EXPECT_TRUE(read_shortcut_record(chain, s.end, &offset, &r));
      names.push_back("shortcut " + str(r.name));
    } else {
      KeyRecord r;
      EXPECT_TRUE(read_key_record(chain, s.end, &offset, &r));
      names.push_back("key " + str(r.path));
    }
  }
  return names;
}

}  // namespace

TEST(UninstallChain, TwoInstallationsAreReadWhole) {
  Bytes bytes = compose(two_installations(), {"Demo Uninstall", "Remove Demo?"});
  UninstallChain chain;
  ASSERT_EQ(read(bytes, &chain), CHAIN_OK);
  ASSERT_EQ(chain.installation_count, 2u);
  // In the order of the sum: four files and two keys of the first installation, then two files,
  // two shortcuts and one key of the second, 11 in all.
  EXPECT_EQ(chain.record_count, 4u + 2 + 2 + 2 + 1);
  EXPECT_EQ(chain.installations[0].files.count, 4u);
  EXPECT_EQ(chain.installations[0].shortcuts.count, 0u);
  EXPECT_TRUE(chain.installations[1].has_options);
  EXPECT_EQ(chain.installations[1].option_bits, 0u);
  EXPECT_STREQ(uninstall_text(chain, UTEXT_CONFIRM), "Remove Demo?");
  // Texts the chunk lacks are the program's own.
  EXPECT_NE(std::string(uninstall_text(chain, UTEXT_DAMAGED)).find("damaged"), std::string::npos);

  // Records vary in length, so the fourth is reached by reading the three before it. offset
  // carries the position from call to call, and f is left holding the last record, shared.dll.
  uint32_t offset = chain.installations[0].files.offset;
  FileRecord f;
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(read_file_record(chain, chain.installations[0].files.end, &offset, &f));
  EXPECT_EQ(str(f.folder), "C:\\Windows\\System32");
  EXPECT_EQ(f.flags, UNINSTALL_SHARED | UNINSTALL_UNREGISTER);
  // Two reads are needed here as well: the first shortcut, Tool.lnk, has an empty saved folder,
  // and only Demo.lnk after it has one to compare.
  offset = chain.installations[1].shortcuts.offset;
  ShortcutRecord s;
  ASSERT_TRUE(read_shortcut_record(chain, chain.installations[1].shortcuts.end, &offset, &s));
  ASSERT_TRUE(read_shortcut_record(chain, chain.installations[1].shortcuts.end, &offset, &s));
  EXPECT_EQ(str(s.saved_folder), "C:\\Users\\Public\\Desktop");
}

TEST(RemovalOrder, NewestInstallationFirstEachListBackwards) {
  UninstallChain chain;
  Bytes bytes = compose(two_installations());
  ASSERT_EQ(read(bytes, &chain), CHAIN_OK);
  // Within an installation the shortcuts go first, then the files, then the keys. Demo.lnk is
  // stored after Tool.lnk and so goes before it, and the older installation begins only after the
  // newer one's last key.
  std::vector<std::string> expected = {
      "shortcut Demo.lnk",
      "shortcut Tool.lnk",
      "file demo.ttf",
      "file tool.exe",
      "key Software\\Demo\\Tools",
      "file shared.dll",
      "file app.exe",
      "file data",
      "file Uninstall.exe",
      "key Software\\Demo",
      "key Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo"};
  EXPECT_EQ(plan_names(chain, "C:\\Program Files\\Demo"), expected);
}

// A 64-bit product's installation is undone in the 64-bit view, each step
// of it; an earlier 32-bit one in the chain stays in its own.
TEST(RemovalOrder, EachStepKeepsItsInstallationsView) {
  std::vector<Installed> installations = two_installations();
  installations[1].x64 = true;
  UninstallChain chain;
  Bytes bytes = compose(installations);
  ASSERT_EQ(read(bytes, &chain), CHAIN_OK);
  EXPECT_FALSE(chain.installations[0].native_64);
  EXPECT_TRUE(chain.installations[1].native_64);
  std::vector<RemovalStep> steps(chain.record_count);
  ASSERT_TRUE(plan_removal(chain, "C:\\Program Files\\Demo", steps.data()));
  std::string views;
  // The string has one character per step, '6' for the 64-bit view and '3' for the 32-bit one. The
  // five 6s are two shortcuts, two files and a key; the six 3s are the older installation's four
  // files and two keys.
  for (const RemovalStep& s : steps) views += s.native_64 ? '6' : '3';
  EXPECT_EQ(views, "66666333333");  // the newest (64-bit) installation's five first
}

TEST(UninstallChain, DamagedChainsAreRefused) {
  // The lambdas below hold good by reference and edit a copy of it, so one case cannot spoil the
  // next.
  const Bytes good = compose(two_installations());
  auto files_at = [&] {  // offset of the first files chunk's header
    // A chunk begins with an 8-byte header whose bytes 4 to 7 are the size of its body, so
    // stepping over the first chunk takes 8 plus that size. The cases count on from there: byte 2
    // marks compression, byte 8 begins the record count and byte 12 the first record.
    return 8 + read_u32(good.data() + 4);
  };
  Installed escape;
  escape.files = {{".\\..\\Other", "x.exe", 0}};
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    ChainResult expected;
  };
  // The expected result tells which check has to catch the damage. The end chunk is a bare 8-byte
  // header: cut by 3 bytes it leaves a broken header, which is truncated, but without all 8 the
  // data stops at a chunk border and is merely incomplete.
  const std::vector<Case> cases = {
      {"empty file tail", [] { return Bytes{}; }, CHAIN_INCOMPLETE},
      {"not completed", [&] { return compose(two_installations(), {"t"}, 0); }, CHAIN_INCOMPLETE},
      {"end chunk cut", [&] { return Bytes(good.begin(), good.end() - 3); }, CHAIN_TRUNCATED},
      {"end chunk missing", [&] { return Bytes(good.begin(), good.end() - 8); }, CHAIN_INCOMPLETE},
      {"cut inside a chunk", [&] { return Bytes(good.begin(), good.begin() + files_at() + 20); },
       CHAIN_TRUNCATED},
      {"bytes after the end",
       [&] {
         Bytes b = good;
         // The end chunk has to be the last thing in the data, so a single byte behind it is
         // enough for a refusal.
         b.push_back(0);
         return b;
       },
       CHAIN_INCOMPLETE},
      {"end chunk with a size",
       [&] {
         Bytes b = good;
         // The last 4 bytes are the size field of the end chunk, so this claims a body of 1 byte
         // where there must be none.
         b[b.size() - 4] = 1;
         return b;
       },
       CHAIN_INCOMPLETE},
      {"count past the chunk's end",
       [&] {
         Bytes b = good;
         // The count goes from 4 to 5, and the reader looks for a fifth record where the body has
         // ended.
         b[files_at() + 8] += 1;
         return b;
       },
       CHAIN_BAD_RECORD},
      {"bytes left in a chunk",
       [&] {
         Bytes b = good;
         // With 3 instead of 4 the records themselves read well but stop short of the body's end.
         // Count and size have to agree exactly.
         b[files_at() + 8] -= 1;
         return b;
       },
       CHAIN_BAD_RECORD},
      {"text past the chunk's end",
       [&] {
         Bytes b = good;
         // This is the low byte of a text's length; 0xF0 makes it claim 240 bytes, which takes the
         // text past the body.
         b[files_at() + 12] = 0xF0;
         return b;
       },
       CHAIN_BAD_RECORD},
      {"compressed chunk",
       [&] {
         Bytes b = good;
         b[files_at() + 2] = 1;
         return b;
       },
       CHAIN_BAD_CHUNK},
      {"an architecture of no known kind",
       [] {
         Bytes b;
         // An empty files chunk opens an installation, so the architecture chunk after it stands
         // in a legal place and only its value 2 is wrong.
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, UNINSTALL_ARCHITECTURE, architecture_body(2));
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_RECORD},
      {"an architecture of another size",
       [] {
         Bytes b, body = architecture_body(ARCH_X64);
         // The kind is valid here, so the refusal has to come from the one byte too many.
         body.push_back(0);
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, UNINSTALL_ARCHITECTURE, body);
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_RECORD},
      {"an architecture before any files",
       [] {
         Bytes b;
         // A valid body is refused for its place: the chunk belongs to an installation that a
         // files chunk has opened, and none has been yet. A wrong place gives CHAIN_BAD_CHUNK,
         // wrong contents give CHAIN_BAD_RECORD.
         chunk(b, UNINSTALL_ARCHITECTURE, architecture_body(ARCH_X64));
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_CHUNK},
      {"options of another size",
       [] {
         Bytes b;
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, UNINSTALL_OPTIONS, Bytes(8, 0));
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_RECORD},
      {"options text outside its chunk",
       [] {
         Bytes b, o = options_body(2);
         // Only this byte of a well-formed body changes. The body keeps its size, so the size
         // check cannot catch it and the text's own bounds have to.
         o[4] = 40;
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, UNINSTALL_OPTIONS, o);
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_RECORD},
      {"shortcuts before any files",
       [] {
         Bytes b;
         chunk(b, UNINSTALL_SHORTCUTS, shortcuts_body({}));
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_CHUNK},
      {"texts after the files",
       [] {
         Bytes b;
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, UNINSTALL_TEXTS, texts_body({"x"}));
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_BAD_CHUNK},
      {"an end chunk in the middle",
       [] {
         Bytes b;
         // This end chunk carries no completion flag and chunks follow it, so the proper end chunk
         // at the tail does not save the chain.
         chunk(b, CHUNK_END, {});
         chunk(b, UNINSTALL_FILES, files_body({}));
         chunk(b, CHUNK_END, {}, UNINSTALL_DATA_COMPLETE);
         return b;
       },
       CHAIN_INCOMPLETE},
      {"no installation", [] { return compose({}); }, CHAIN_NO_INSTALLATION},
      {"a folder leading out", [&] { return compose({escape}); }, CHAIN_BAD_PATH},
      {"an unknown root",
       [] {
         Installed in;
         in.keys = {{0x80000005u, "Software\\X"}};
         return compose({in});
       },
       CHAIN_BAD_PATH},
      {"a whole root",
       [] {
         Installed in;
         // An empty path would name the hive itself, with everything below it.
         in.keys = {{ROOT_HKLM, ""}};
         return compose({in});
       },
       CHAIN_BAD_PATH},
      {"a relative shortcut folder",
       [] {
         Installed in;
         // A file record may use "." for the installation folder, but the folder of a shortcut has
         // to be absolute.
         in.shortcuts = {{0, ".", "", "a.lnk"}};
         return compose({in});
       },
       CHAIN_BAD_PATH},
  };
  for (const Case& c : cases) {
    UninstallChain chain;
    EXPECT_EQ(read(c.make(), &chain), c.expected) << c.what;
  }
}

TEST(UninstallChain, TextsOfARefusedChainAreStillShown) {
  // Texts go by position and UTEXT_DAMAGED is the eighth, so empty strings fill the places before
  // it. The 0 leaves out the completion flag, which gets the chain refused while its texts stay
  // whole.
  Bytes b = compose(two_installations(), {"Titel", "Frage", "", "", "", "", "", "Beschädigt"}, 0);
  UninstallChain chain;
  ASSERT_NE(read(b, &chain), CHAIN_OK);
  // After a refusal the texts are fetched by a call of their own, so the message about the damage
  // can still appear in the package's language.
  ASSERT_TRUE(read_chain_texts(b.data(), (uint32_t)b.size(), &chain));
  EXPECT_STREQ(uninstall_text(chain, UTEXT_DAMAGED), "Beschädigt");
}

TEST(RecordPaths, StayInsideTheirFolders) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected;  // null: refused
  };
  // Trailing dots and spaces are dropped from a component before it is judged: "Data.." becomes
  // "Data", but "..." would become nothing and is refused. Device names are matched up to the
  // first dot, so "prn.tar.gz" is refused, while "COM10" and "LPT0" fall outside the single digits
  // 1 to 9.
  const Case cases[] = {
      {".", "app.exe", "C:\\Apps\\Demo\\app.exe"},
      {".\\Data\\Sub", "a.txt", "C:\\Apps\\Demo\\Data\\Sub\\a.txt"},
      {"D:\\Other", "b.dll", "D:\\Other\\b.dll"},
      {"C:", "boot.ini", "C:\\boot.ini"},
      {"\\\\server\\share", "c.txt", "\\\\server\\share\\c.txt"},
      {".\\..", "x", nullptr},
      {".\\a\\..\\..\\b", "x", nullptr},
      {".\\a/../..", "x", nullptr},
      {"C:\\a\\..\\b", "x", nullptr},
      {".\\", "x", nullptr},
      {".\\a\\\\b", "x", nullptr},
      {"sub", "x", nullptr},
      {"..", "x", nullptr},
      {"", "x", nullptr},
      {"C:\\a", "..", nullptr},
      {"C:\\a", "b\\c", nullptr},
      {"C:\\a", "file:stream", nullptr},
      {"C:\\a", "", nullptr},
      // Spellings Windows shortens: the path removed is the one compared.
      {"C:/Users/Me", "Desktop.", "C:\\Users\\Me\\Desktop"},
      {"C:\\a. \\b", "c.txt ", "C:\\a\\b\\c.txt"},
      {".\\Data..", "x", "C:\\Apps\\Demo\\Data\\x"},
      {"C:\\a", "...", nullptr},
      {"C:\\a\\...\\b", "x", nullptr},
      {"C:\\a", " ", nullptr},
      {"C:\\a", ". .", nullptr},
      // Devices, in any component, any case, with any extension.
      {"C:\\a", "NUL", nullptr},
      {"C:\\a", "nul.txt", nullptr},
      {"C:\\a", "Com1 .log", nullptr},
      {"C:\\a", "lpt9.", nullptr},
      {"C:\\a", "CONIN$", nullptr},
      {"C:\\a", "conout$.txt", nullptr},
      {"C:\\a", "Aux", nullptr},
      {"C:\\a", "prn.tar.gz", nullptr},
      {".\\con\\sub", "x", nullptr},
      {"D:\\COM3", "x", nullptr},
      {"C:\\a", "COM10", "C:\\a\\COM10"},
      {"C:\\a", "console.txt", "C:\\a\\console.txt"},
      {"C:\\a", "nullify", "C:\\a\\nullify"},
      {"C:\\a", "LPT0", "C:\\a\\LPT0"},
      // Characters no file name holds; "\\?\" paths skip Windows' shortening.
      {"\\\\?\\UNC\\srv\\share", "x", nullptr},
      {"C:\\a", "a*b", nullptr},
      {"C:\\a", "a|b", nullptr},
      {"C:\\a", "tab\tname", nullptr},
  };
  for (const Case& c : cases) {
    ChainText folder{c.folder, (uint16_t)strlen(c.folder)}, name{c.name, (uint16_t)strlen(c.name)};
    // With true, folders relative to the installation folder are allowed too. Composing below is
    // tried only for pairs that pass both checks.
    bool ok = record_folder_ok(folder, true) && record_name_ok(name);
    EXPECT_EQ(ok, c.expected != nullptr) << c.folder << " | " << c.name;
    if (!ok) continue;
    char path[260];
    // The base stands in for a leading "."; an absolute folder such as "D:\\Other" leaves it
    // unused.
    ASSERT_TRUE(compose_record_path("C:\\Apps\\Demo", folder, name, path, sizeof path));
    EXPECT_STREQ(path, c.expected);
  }
}

TEST(CanonicalPath, OneSpellingComparedByWholeComponents) {
  const std::pair<const char*, const char*> spellings[] = {
      {"C:/Users/Me/Desktop.", "C:\\Users\\Me\\Desktop"},
      {"C:\\Users\\Me \\Desktop. .\\", "C:\\Users\\Me\\Desktop"},
      {"C:\\", "C:"},
      {"\\\\server\\share\\", "\\\\server\\share"},
      {"C:\\a.b\\c", "C:\\a.b\\c"},
  };
  for (const auto& s : spellings) {
    char p[260];
    // canonicalise_path rewrites the text in place, so it gets a writable copy and not the
    // literal.
    strcpy(p, s.first);
    canonicalise_path(p);
    EXPECT_STREQ(p, s.second) << s.first;
  }
  // The comparison ignores case and counts a path as at or above itself. "C:\\User" is not above
  // "C:\\Users\\Me", though its letters are a prefix, because the component has to end there too.
  EXPECT_TRUE(path_at_or_above("C:\\Users\\Me", "c:\\users\\me"));
  EXPECT_TRUE(path_at_or_above("C:\\Users", "C:\\Users\\Me\\Desktop"));
  EXPECT_TRUE(path_at_or_above("C:", "C:\\Users"));
  EXPECT_FALSE(path_at_or_above("C:\\User", "C:\\Users\\Me"));
  EXPECT_FALSE(path_at_or_above("C:\\Users\\Me\\Desktop", "C:\\Users\\Me"));
  // Below is strict, so an equal path does not count. Directly below means exactly one component
  // deeper: Contacts passes, while Apps\\Demo is one too many.
  EXPECT_TRUE(path_below("C:\\Menu\\Programs\\Demo", "C:\\MENU"));
  EXPECT_FALSE(path_below("C:\\Menu", "C:\\Menu"));
  EXPECT_FALSE(path_below("C:\\Menus\\Demo", "C:\\Menu"));
  EXPECT_TRUE(path_directly_below("C:\\Users\\Me\\Contacts", "C:\\Users\\Me"));
  EXPECT_FALSE(path_directly_below("C:\\Users\\Me\\Apps\\Demo", "C:\\Users\\Me"));
  // A bare server and a share count as roots just as a drive does; an ordinary folder begins with
  // the first component after them.
  for (const char* root : {"C:", "\\\\server", "\\\\server\\share"})
    EXPECT_TRUE(volume_root(root)) << root;
  for (const char* folder : {"C:\\a", "\\\\server\\share\\a"})
    EXPECT_FALSE(volume_root(folder)) << folder;
}

TEST(KeyRules, NoHiveLevelNoSharedListNoLooseSpelling) {
  constexpr uint32_t HKCR = 0x80000000u, HKU = 0x80000003u;
  struct Case {
    uint32_t root;
    const char* path;
    bool removable;
  };
  // Under HKU the user's own component comes first, so ".DEFAULT\\Software" is still too high,
  // while "S-1-5-21-1\\Software\\Orvex" may go. A shared list such as Uninstall is refused itself,
  // but a product's entry below it is not, and the list under Wow6432Node is held to the same
  // rule.
  const Case cases[] = {
      {ROOT_HKLM, "Software\\Orvex\\Demo", true},
      {ROOT_HKCU, "Software\\Orvex", true},
      {ROOT_HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo", true},
      {ROOT_HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\demo.exe", true},
      {ROOT_HKLM, "Software\\Wow6432Node\\Orvex", true},
      {ROOT_HKCU, "Software\\Classes\\.orvexdemo", true},
      {ROOT_HKLM, "SYSTEM\\CurrentControlSet\\Services\\OrvexDemo", true},
      {HKCR, "OrvexDemo.Document", true},
      {HKCR, "CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}", true},
      {HKU, "S-1-5-21-1\\Software\\Orvex", true},
      // A whole root, the first level, loose spellings.
      {ROOT_HKLM, "", false},
      {ROOT_HKLM, "Software", false},
      {ROOT_HKCU, "software", false},
      {ROOT_HKCU, "Software\\", false},
      {ROOT_HKCU, "\\Software\\Orvex", false},
      {ROOT_HKCU, "Software\\\\Orvex", false},
      {ROOT_HKLM, "SYSTEM", false},
      {HKU, ".DEFAULT", false},
      {HKU, "S-1-5-21-1", false},
      {HKU, ".DEFAULT\\Software", false},
      {0x80000005u, "Software\\Orvex", false},
      // The Uninstall list and the keys above it; other shared lists.
      {ROOT_HKCU, "Software\\Microsoft", false},
      {ROOT_HKCU, "Software\\Microsoft\\Windows", false},
      {ROOT_HKLM, "Software\\Microsoft\\Windows\\CurrentVersion", false},
      {ROOT_HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false},
      {ROOT_HKLM, "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL", false},
      {ROOT_HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", false},
      {ROOT_HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", false},
      {ROOT_HKLM, "Software\\Wow6432Node", false},
      {ROOT_HKLM, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false},
      {HKU, ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false},
      {ROOT_HKLM, "SYSTEM\\CurrentControlSet", false},
      {ROOT_HKLM, "SYSTEM\\CurrentControlSet\\Services", false},
      // Class registrations: the root, everyone's containers.
      {ROOT_HKLM, "Software\\Classes", false},
      {ROOT_HKLM, "Software\\Classes\\CLSID", false},
      {HKCR, "CLSID", false},
      {HKCR, "*", false},
      {HKCR, "Wow6432Node\\TypeLib", false},
      {HKCR, "Interface", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(removable_key(c.root, c.path, strlen(c.path)) == KEY_REMOVABLE, c.removable)
        << std::hex << c.root << " " << c.path;
  Installed in;
  // The good key does not rescue the other one: the refusal comes while the chain is read, before
  // a removal step can be planned.
  in.keys = {{ROOT_HKCU, "Software\\Orvex"}, {ROOT_HKCU, "Software\\Microsoft"}};
  UninstallChain chain;
  EXPECT_EQ(read(compose({in}), &chain), CHAIN_BAD_PATH) << "the whole chain is refused";
}

TEST(RemovalOrder, APathTooLongForItsBufferRefusesThePlan) {
  Installed in;
  // The length together with the base decides. With "C:\\Short" the path has 8 + 1 + 200 + 1 + 8 =
  // 218 characters and passes; with the 63-character base it has 273 and the plan is refused. The
  // reader is not given the base, so the chain itself reads as valid.
  in.files = {{".\\" + std::string(200, 'd'), "file.txt", 0}};
  Bytes b = compose({in});
  UninstallChain chain;
  ASSERT_EQ(read(b, &chain), CHAIN_OK);
  std::vector<RemovalStep> steps(chain.record_count);
  EXPECT_TRUE(plan_removal(chain, "C:\\Short", steps.data()));
  EXPECT_FALSE(plan_removal(chain, ("C:\\" + std::string(60, 'x')).c_str(), steps.data()));
}

// Mutations of a valid chain never read outside it (AddressSanitizer), and
// whatever is accepted plans and composes within bounds.
TEST(UninstallChain, MutatedChainsAreReadSafely) {
  const Bytes good = compose(two_installations(), {"Demo Uninstall", "Remove?"});
  // The fixed seed makes a failing round repeatable, since the standard defines the output of
  // mt19937.
  std::mt19937 random(12345);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    Bytes b = good;
    int edits = 1 + random() % 4;
    for (int e = 0; e < edits; ++e) {
      uint32_t at = random() % b.size();
      switch (random() % 4) {
        case 0:
          b[at] = (uint8_t)random();
          break;
        case 1:
          b[at] ^= (uint8_t)(1u << (random() % 8));
          break;
        case 2:
          b.resize(at);
          break;
        default:
          b.insert(b.begin() + at, (uint8_t)random());
          break;
      }
      // A cut at 0 leaves nothing to edit, and the next random() % b.size() would divide by zero.
      // The empty chain is still read below.
      if (b.empty()) break;
    }
    UninstallChain chain;
    if (read(b, &chain) != CHAIN_OK) continue;
    ++accepted;
    std::vector<RemovalStep> steps(chain.record_count);
    // A chain can be valid and yet have no plan, for example when a path grows too long for its
    // buffer, so this is an allowed outcome.
    if (!plan_removal(chain, "C:\\Apps\\Demo", steps.data())) continue;
    for (const RemovalStep& s : steps) {
      uint32_t offset = s.offset;
      if (s.kind != STEP_FILE) continue;
      FileRecord r;
      ASSERT_TRUE(read_file_record(chain, s.end, &offset, &r));
      char path[260];
      // A successful plan implies that its file paths can be composed, so a failure here is an
      // error and not a skipped round.
      ASSERT_TRUE(compose_record_path("C:\\Apps\\Demo", r.folder, r.name, path, sizeof path));
      if (is_relative_folder(r.folder)) {
        // The prefix ends in a backslash, so a neighbour such as "C:\\Apps\\Demo2" would not pass
        // as inside.
        EXPECT_EQ(std::string(path).rfind("C:\\Apps\\Demo\\", 0), 0u);
      }
      EXPECT_EQ(std::string(path).find(".."), std::string::npos) << path;
    }
    for (uint32_t i = 0; i < UTEXT_COUNT; ++i)
      EXPECT_NE(uninstall_text(chain, (UninstallText)i), nullptr);
  }
  // Without an accepted chain the checks after the read would not have run, and the test would
  // pass for nothing.
  EXPECT_GT(accepted, 0);
}

TEST(ImageEnd, IsTheEndOfTheLastSection) {
  std::vector<uint8_t> head(1024, 0);
  head[0] = 'M';
  head[1] = 'Z';
  // The value at 0x3C is the offset of the PE header, where the signature "PE" with two zero bytes
  // has to stand.
  write_u32(&head[0x3C], 0x80);
  write_u32(&head[0x80], 0x00004550);
  head[0x80 + 6] = 2;      // sections
  head[0x80 + 20] = 0xE0;  // optional header size
  // The section table follows the 24 bytes of signature and file header and then the optional
  // header: 0x80 + 0x18 + 0xE0 = 0x178. Its entries are 40 bytes long, with the raw data's size at
  // 16 and its file offset at 20.
  uint8_t* table = &head[0x80 + 24 + 0xE0];
  write_u32(table + 16, 0x200);  // first: 0x400 + 0x200
  write_u32(table + 20, 0x400);
  write_u32(table + 40 + 16, 0x1000);  // second: 0x600 + 0x1000
  write_u32(table + 40 + 20, 0x600);
  // 0x600 + 0x1000 = 0x1600 lies beyond the 1024 bytes given: the headers have to be in the
  // buffer, the sections do not.
  EXPECT_EQ(pe_image_end(head.data(), (uint32_t)head.size()), 0x1600u);
  // Only one entry of two fits. The answer has to be 0 and not 0x600, the end of the one section
  // that could be read.
  EXPECT_EQ(pe_image_end(head.data(), 0x80 + 24 + 0xE0 + 40), 0u) << "section table cut";
  head[0x80 + 6] = 0;
  EXPECT_EQ(pe_image_end(head.data(), (uint32_t)head.size()), 0u) << "no sections";
  // The count is put back so that the header offset is the only thing wrong. In 32 bits 0xFFFFFFF0
  // + 24 wraps round to 8, which would look like a place inside the buffer.
  head[0x80 + 6] = 2;
  write_u32(&head[0x3C], 0xFFFFFFF0u);
  EXPECT_EQ(pe_image_end(head.data(), (uint32_t)head.size()), 0u) << "header offset outside";
}

TEST(UninstallSwitches, ParsedOrRefused) {
  UninstallSwitches s;
  ASSERT_TRUE(parse_switches("\"C:\\Demo\\Uninstall.exe\"", nullptr, &s));
  EXPECT_FALSE(s.quiet);
  EXPECT_FALSE(s.copy);
  ASSERT_TRUE(parse_switches("Uninstall.exe /q", nullptr, &s));
  EXPECT_TRUE(s.quiet);
  // The numbers are decimal and follow their letter directly. A letter without its number is
  // refused below, as is 99999999999, which does not fit in 32 bits.
  ASSERT_TRUE(parse_switches("\"C:\\T\\_uninst1.exe\" /Q /W124 /R88 /H96", nullptr, &s));
  EXPECT_TRUE(s.quiet && s.copy);
  EXPECT_EQ(s.wait_handle, 124u);
  EXPECT_EQ(s.result_pipe, 88u);
  EXPECT_EQ(s.handover, 96u);
  // The old hand-over by path is no switch any more.
  for (const char* bad : {"u.exe /X", "u.exe /", "u.exe /W", "u.exe /H", "u.exe /O\"C:\\a.txt\"",
                          "u.exe /Qx", "u.exe /W99999999999"})
    EXPECT_FALSE(parse_switches(bad, nullptr, &s)) << bad;
}

// An entry written without quotes, as Windows runs it: the program is the
// whole path up to the switches, or the program's own path.
TEST(UninstallSwitches, AnUnquotedProgramPathWithSpaces) {
  // The " - " in the folder makes the end of an unquoted path unclear. Without own such a line
  // with /Q is refused; compared with own, ignoring case, it parses.
  const char* own = "C:\\Program Files\\Orvex - Demo\\Uninstall.exe";
  struct Case {
    const char* line;
    const char* own;
    bool parsed, quiet;
  } cases[] = {
      {"C:\\Program Files\\Orvex Demo\\Uninstall.exe", nullptr, true, false},
      {"C:\\Program Files\\Orvex Demo\\Uninstall.exe /Q", nullptr, true, true},
      {"c:\\program files\\orvex - demo\\uninstall.exe /Q", own, true, true},
      {"C:\\Program Files\\Orvex - Demo\\Uninstall.exe", own, true, false},
      {"C:\\Program Files\\Orvex - Demo\\Uninstall.exe /Q", nullptr, false, false},
      {"C:\\Program Files\\Orvex Demo\\Uninstall.exe /Q /O\"C:\\any\\file.txt\"", nullptr, false,
       false},
  };
  for (const Case& c : cases) {
    UninstallSwitches s;
    EXPECT_EQ(parse_switches(c.line, c.own, &s), c.parsed) << c.line;
    // After a refusal the switches carry no meaning, so quiet is compared only for lines that
    // parsed.
    if (c.parsed) {
      EXPECT_EQ(s.quiet, c.quiet) << c.line;
    }
  }
}

TEST(RemovalReport, ClosingMessageNamesWhatWasLeft) {
  RemovalReport r = {};
  char out[4096];
  compose_summary(r, "Done.", "Incomplete.", "Restart.", out, sizeof out);
  EXPECT_STREQ(out, "Done.");
  // A pending file adds the restart paragraph, and a kept one adds only its line. Neither turns
  // "Done." into "Incomplete."; that takes something left behind, as report_left does below.
  report_pending(&r, "%s (at restart)", "C:\\a.dll");
  report_kept(&r, "%s (shared)", "C:\\b.dll");
  compose_summary(r, "Done.", "Incomplete.", "Restart.", out, sizeof out);
  EXPECT_STREQ(out,
               "Done.\r\n\r\nRestart.\r\n\r\nC:\\a.dll (at restart)\r\nC:\\b.dll (shared)\r\n");
  // With the two lines above this makes 22 entries, more than the report lists. The list stops at
  // REPORT_LINES and "..." stands for the rest.
  for (int i = 0; i < 20; ++i) report_left(&r, "%s (not empty)", "C:\\dir");
  compose_summary(r, "Done.", "Incomplete.", "Restart.", out, sizeof out);
  EXPECT_EQ(std::string(out).rfind("Incomplete.", 0), 0u);
  EXPECT_NE(std::string(out).find("...\r\n"), std::string::npos);
  EXPECT_EQ(r.listed, REPORT_LINES);
  // The message is cut to fit: 16 bytes hold 15 characters and the terminating zero.
  compose_summary(r, "Done.", "Incomplete.", "Restart.", out, 16);
  EXPECT_EQ(strlen(out), 15u);
}
