/*
 * Loads test packages into the global run_state and checks the page table, language switching,
 * confirmation boxes and the search for a default folder. The folder tests need no package: they
 * create real registry keys, folders and an INI file, describe the lookup in a hand-made
 * MessageTable and read the answer from run_state.destination_dir. Since run_state is shared by
 * the whole process, a test starts from load_package_file or fresh_run_state and ends with
 * release_run_state, with release_package before it where a package was loaded. Names carry the
 * process id, so two test processes do not touch one another's keys and folders.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "app/run_state.h"
#include "orvex/controls.h"
#include "orvex/pages.h"
#include "package/languages.h"
#include "package/package_reader.h"
#include "package/setup_header.h"
#include "system/default_folder.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"
#include "wizard/message_box.h"

using namespace orvex;
using namespace test_packages;

namespace {

// A registry key of this test process, deleted with its values at the end.
struct TestKey {
  // Root and path are kept for the destructor, and path also goes into the lookup table as the key
  // to search.
  HKEY root;
  std::string path;
  // Builds the name without touching the registry: prefix "Software\\" and name "rules" in process
  // 1234 give Software\OrvexTest-rules-1234. The key exists from the first set() on, which
  // MachineThenUserRoot relies on for its case without a machine key.
  TestKey(HKEY r, const std::string& prefix, const char* name)
      : root(r), path(prefix + "OrvexTest-" + name + "-" + std::to_string(GetCurrentProcessId())) {}
  // Fails without effect if set() was never called, so an unused key needs no special case.
  ~TestKey() { RegDeleteKeyA(root, path.c_str()); }
  // Creates the key or opens the existing one, so repeated calls add values or overwrite the one
  // of the same name.
  void set(const char* value, const std::string& data) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS)
        << path;
    // The size of a REG_SZ value includes the terminating zero, hence the + 1; an empty string is
    // stored as one byte.
    RegSetValueExA(k, value, 0, REG_SZ, (const BYTE*)data.c_str(), (DWORD)data.size() + 1);
    RegCloseKey(k);
  }
};

// Folders and files of one test below the temporary folder, in the letter
// case the system stores: Sim\Bin\Sim.exe and MixedCase.
struct TestFolders {
  std::string root;
  // GetTempPathA may return short 8.3 names. The tests compare whole path strings with looked-up
  // folders, so root is first brought to its long form. The temporary path ends with a backslash,
  // which is why the folder name follows it directly.
  explicit TestFolders(const char* name) {
    char temp[MAX_PATH], stored[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    GetLongPathNameA(temp, stored, MAX_PATH);
    root =
        std::string(stored) + "OrvexFolders-" + name + "-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\Sim").c_str(), nullptr);
    CreateDirectoryA((root + "\\Sim\\Bin").c_str(), nullptr);
    CreateDirectoryA((root + "\\MixedCase").c_str(), nullptr);
    // An empty file is enough, as the lookups need its existence and not its contents. The handle
    // is closed at once so that the destructor can delete the file.
    HANDLE f = CreateFileA((root + "\\Sim\\Bin\\Sim.exe").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    CloseHandle(f);
  }
  // RemoveDirectoryA takes empty folders only, so the files go first and then the folders from the
  // deepest up; the last entry "" is root itself. Tests without a lookup.ini just get a failed
  // delete that nobody checks.
  ~TestFolders() {
    DeleteFileA((root + "\\Sim\\Bin\\Sim.exe").c_str());
    DeleteFileA((root + "\\lookup.ini").c_str());
    for (const char* d : {"\\Sim\\Bin", "\\Sim", "\\MixedCase", ""})
      RemoveDirectoryA((root + d).c_str());
  }
};

// A table with just the folder lookup fields; texts point into the strings.
struct LookupTable {
  // Zeroed, so a text that is not set stays a null pointer: no default folder and no INI lookup
  // unless a test asks for them.
  MessageTable table = {};
  // These strings own the texts the table points to. They must not change after their pointers are
  // taken, and a copy of the object would still point into the original.
  std::string key, value, default_folder, ini_file, ini_section, ini_key;
  // A null folder leaves table.default_folder null, which differs from an empty text: it stands
  // for a package that gives no default at all.
  LookupTable(uint32_t root, const std::string& k, const std::string& v, const char* folder) {
    key = k;
    value = v;
    table.folder_root = root;
    table.folder_key = key.c_str();
    // A writable pointer, because a value of two names is split in place during the lookup and put
    // together again afterwards.
    table.folder_value = &value[0];
    if (folder) {
      default_folder = folder;
      table.default_folder = default_folder.c_str();
    }
  }
  // Adds the INI lookup to the table; call it before default_folder_of. The file name may hold
  // variables such as #SourceDir#.
  void use_ini(const std::string& file, const std::string& section, const std::string& k) {
    ini_file = file;
    ini_section = section;
    ini_key = k;
    table.ini_file = ini_file.c_str();
    table.ini_section = ini_section.c_str();
    table.ini_key = ini_key.c_str();
  }
};

// Returns a copy of the folder left in run_state. If nothing is found and the table has no
// default, that is whatever destination_dir held before the call, so the run state must be set up
// first.
std::string default_folder_of(LookupTable& t) {
  compute_default_folder(&t.table);
  return run_state.destination_dir;
}

}  // namespace

// Checks that stored pages land in their slots, that the closing page is built in, and that
// packages with a page, button bar or page table out of bounds are refused.
TEST(SetupHeaderLoad, PageTableAndRecordsOutside) {
  ASSERT_TRUE(load_package_file(test_package_path(HEADER_PAGES_PKG)));
  const RunState& s = run_state;
  EXPECT_EQ(s.header.wizard_width, 490);
  EXPECT_EQ(s.header.flags2, HDR2_BUTTON_BAR_LINE);
  EXPECT_STREQ(s.header.font.face_name, "Arial");
  EXPECT_EQ(s.header.button_bar_control_count, 3);
  // The header stores the place of the controls as an offset from its own start, so it is added to
  // setup_header before the third control (index 2) is read.
  EXPECT_EQ(read_control(s.setup_header + s.header.button_bar_controls, 2).id, ID_CANCEL);
  for (int n = 0; n < STORED_PAGES; ++n) {
    // This package stores a page for each kind but the licence; the licence slot and the slots
    // past PAGE_KIND_COUNT must stay null.
    bool present = n < PAGE_KIND_COUNT && n != PAGE_LICENCE;
    EXPECT_EQ(s.pages[n] != nullptr, present) << n;
    if (present) EXPECT_EQ(read_control(banner_controls(s.pages[n]), 1).id, ID_BANNER_SUBTITLE);
  }
  // Slot 10 is the built-in closing page, whatever the package stores.
  ASSERT_EQ(s.pages[BUILTIN_PAGE], builtin_page_descriptor());
  PageDescriptor closing = read_page_descriptor(s.pages[BUILTIN_PAGE]);
  EXPECT_EQ(closing.background_color, 0x00FFFFFFu);
  EXPECT_EQ(closing.text_color, 0u);
  EXPECT_EQ(closing.panel_color, NO_COLOR);
  EXPECT_EQ(closing.banner_height, 0);
  ASSERT_EQ(closing.control_count, 1);
  // A page without a banner has height 0 and no banner controls, so callers must expect null here.
  EXPECT_EQ(banner_controls(s.pages[BUILTIN_PAGE]), nullptr);
  ControlDescriptor text = read_control(page_controls(s.pages[BUILTIN_PAGE]), 0);
  EXPECT_EQ(text.kind, CONTROL_RICH_TEXT);
  EXPECT_EQ(text.id, ID_CLOSING_TEXT);
  EXPECT_EQ(text.style, 0x50000844u);
  EXPECT_EQ(text.left, 8);
  EXPECT_EQ(text.right, CONTROL_FILL_PAGE);
  EXPECT_EQ(text.bottom, CONTROL_FILL_PAGE);
  release_package();
  release_run_state();

  // A failed load leaves no package to release, but the run state is still released before the
  // next name is tried.
  for (const char* name : {HEADER_PAGE_OUTSIDE_PKG, HEADER_BAR_OUTSIDE_PKG, TABLE_TOO_SHORT_PKG}) {
    ScriptedBoxes boxes;
    EXPECT_FALSE(load_package_file(test_package_path(name))) << name;
    EXPECT_TRUE(boxes.shown.empty()) << name;
    EXPECT_EQ(run_state.setup_header, nullptr) << name;
    release_run_state();
  }
}

// The typed folder belongs to the language it was typed in. Going 0, 1, 0, 1 gives D:\Typed,
// C:\Second, D:\Typed, C:\Second: leaving a language stores destination_dir for it, and coming
// back restores that text instead of the package's default.
TEST(Languages, SwitchingKeepsTheTypedFolder) {
  ASSERT_TRUE(load_package_file(test_package_path(TWO_LANGUAGES_PKG)));
  RunState& s = run_state;
  ASSERT_EQ(s.language_count, 2);
  EXPECT_EQ(s.current_language, 0);
  EXPECT_STREQ(s.destination_dir, "C:\\First");
  EXPECT_STREQ(message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE), "First title");
  // Each language's page sequence ends with the closing page.
  for (int i = 0; i < 2; ++i) {
    const uint8_t* seq = s.languages[i].table.page_sequence;
    // The sequence begins with a zero byte, so both strings need the explicit length 8; as C
    // strings they would compare as empty. 0x0A is slot 10, the closing page, followed by the end
    // byte 0xFF.
    EXPECT_EQ(std::string((const char*)seq, 8), std::string("\0\1\3\4\5\6\x0A\xFF", 8)) << i;
  }
  strcpy(s.destination_dir, "D:\\Typed");
  select_language(1);
  EXPECT_STREQ(s.destination_dir, "C:\\Second");
  EXPECT_STREQ(message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE), "Second title");
  select_language(0);
  EXPECT_STREQ(s.destination_dir, "D:\\Typed");
  EXPECT_STREQ(message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE), "First title");
  select_language(1);
  EXPECT_STREQ(s.destination_dir, "C:\\Second");
  release_package();
  release_run_state();
}

// confirm takes a question and a piece of information by message number. Each block has its own
// ScriptedBoxes, so the boxes counted belong to a single call.
TEST(Languages, ConfirmAndMessageBoxes) {
  ASSERT_TRUE(load_package_file(test_package_path(TWO_LANGUAGES_PKG)));
  {
    ScriptedBoxes boxes;
    EXPECT_TRUE(confirm(40, 0));  // empty question: yes, and nothing shown
    EXPECT_TRUE(boxes.shown.empty());
  }
  {
    ScriptedBoxes boxes;
    EXPECT_TRUE(confirm(40, 15));  // the information still follows
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "message 15");
  }
  {
    // Answering No ends the call after the question: message 15 is not shown and the result is
    // false.
    ScriptedBoxes boxes({IDNO});
    EXPECT_FALSE(confirm(14, 15));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "message 14");
    EXPECT_EQ(boxes.shown[0].caption, "First title");
    EXPECT_EQ(boxes.shown[0].style, (UINT)(MB_ICONQUESTION | MB_YESNO));
  }
  {
    ScriptedBoxes boxes({IDYES});
    EXPECT_TRUE(confirm(14, 15));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "message 15");
    EXPECT_EQ(boxes.shown[1].style, (UINT)MB_ICONINFORMATION);
  }
  {
    ScriptedBoxes boxes({IDYES});
    EXPECT_TRUE(confirm(14, 40));  // empty information is not shown
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  release_package();
  release_run_state();
}

// Puts the same value under one root after another and expects the lookup to find it there and
// nowhere else. Writing below the machine, classes and users roots needs administrator rights.
TEST(DefaultFolder, RegistryLookupFromEachRoot) {
  TestFolders folders("roots");
  const std::string found = folders.root + "\\Sim";
  struct Case {
    uint32_t root;
    HKEY key_root;
    // HKEY_USERS has the users' hives at its top level, so its path goes through .DEFAULT; the
    // classes root takes the test key directly.
    const char* prefix;
  } cases[] = {
      {FOLDER_ROOT_CLASSES, HKEY_CLASSES_ROOT, ""},
      {FOLDER_ROOT_CURRENT_USER, HKEY_CURRENT_USER, "Software\\"},
      {FOLDER_ROOT_LOCAL_MACHINE, HKEY_LOCAL_MACHINE, "Software\\"},
      {FOLDER_ROOT_USERS, HKEY_USERS, ".DEFAULT\\Software\\"},
      {FOLDER_ROOT_MACHINE_THEN_USER, HKEY_LOCAL_MACHINE, "Software\\"},
      {77, HKEY_CURRENT_USER, "Software\\"},  // any other root: the current user
  };
  for (const Case& c : cases) {
    // A new run state per root, so a folder found for the previous root cannot pass as this one's
    // result.
    fresh_run_state();
    TestKey key(c.key_root, c.prefix, ("root" + std::to_string(c.root)).c_str());
    key.set("Path", found);
    LookupTable t(c.root, key.path, "Path", "C:\\Default");
    EXPECT_EQ(default_folder_of(t), found) << c.root;
    // The same key under a root that is not asked leaves the default.
    uint32_t other =
        c.key_root == HKEY_CURRENT_USER ? FOLDER_ROOT_LOCAL_MACHINE : FOLDER_ROOT_CURRENT_USER;
    // For root 77 the key lies under the current user, so the machine is asked; for the machine
    // key the current user is asked. Both must fall back to C:\Default, which also overwrites the
    // folder found just before.
    LookupTable miss(other, key.path, "Path", "C:\\Default");
    EXPECT_EQ(default_folder_of(miss), "C:\\Default") << c.root;
    release_run_state();
  }
}

// The value text may hold two names split by a backslash, the first for the machine key and the
// second for the current user's. The two keys hold different folders, so the result tells which
// try succeeded. The blocks build on each other: values are added between them and none is
// removed.
TEST(DefaultFolder, MachineThenUserRoot) {
  TestFolders folders("root4");
  const std::string machine = folders.root + "\\Sim", user = folders.root + "\\Sim\\Bin";
  TestKey hklm(HKEY_LOCAL_MACHINE, "Software\\", "root4");
  TestKey hkcu(HKEY_CURRENT_USER, "Software\\", "root4");
  // One folder_key text serves both tries, so the two keys must have the same path below their
  // roots.
  ASSERT_EQ(hklm.path, hkcu.path);
  hkcu.set("UserPath", user);
  hkcu.set("Single", user);
  fresh_run_state();
  {
    // No machine key: the second name is read under the current user.
    LookupTable t(FOLDER_ROOT_MACHINE_THEN_USER, hklm.path, "MachinePath\\UserPath", "C:\\D");
    EXPECT_EQ(default_folder_of(t), user);
    EXPECT_STREQ(t.table.folder_value, "MachinePath\\UserPath");  // the split is undone
  }
  // Creates the machine key with an unrelated value: the key now opens, but the name asked for is
  // missing.
  hklm.set("Other", machine);
  {
    // The machine key without the first value: the second try.
    LookupTable t(FOLDER_ROOT_MACHINE_THEN_USER, hklm.path, "MachinePath\\UserPath", "C:\\D");
    EXPECT_EQ(default_folder_of(t), user);
  }
  {
    // One name only: it is used for both tries.
    LookupTable t(FOLDER_ROOT_MACHINE_THEN_USER, hklm.path, "Single", "C:\\D");
    EXPECT_EQ(default_folder_of(t), user);
  }
  // From here on both tries could succeed, and the machine's must win although UserPath is still
  // there.
  hklm.set("MachinePath", machine);
  {
    LookupTable t(FOLDER_ROOT_MACHINE_THEN_USER, hklm.path, "MachinePath\\UserPath", "C:\\D");
    EXPECT_EQ(default_folder_of(t), machine);
  }
  {
    // Root 2 takes the whole name: no such value under the machine key.
    LookupTable t(FOLDER_ROOT_LOCAL_MACHINE, hklm.path, "MachinePath\\UserPath", "C:\\D");
    EXPECT_EQ(default_folder_of(t), "C:\\D");
  }
  release_run_state();
}

// Runs registry values through the rules that turn them into a folder. A value naming
// Sim\Bin\Sim.exe gives Sim\Bin; none.exe in the same place gives it too, as the folder exists;
// None\x.exe gives the default. With #parent# as the default text the found folder is replaced by
// its parent, so Sim\Bin\Sim.exe ends as Sim.
TEST(DefaultFolder, FoundValueRules) {
  TestFolders folders("rules");
  const std::string& r = folders.root;
  struct Case {
    const char* what;
    std::string value;
    const char* default_folder;
    std::string expected;
  } cases[] = {
      {"an existing folder", r + "\\Sim", "C:\\D", r + "\\Sim"},
      {"a trailing backslash goes", r + "\\Sim\\", "C:\\D", r + "\\Sim"},
      {"stored letter case", r + "\\mixedCASE", "C:\\D", r + "\\MixedCase"},
      {"quoted", "\"" + r + "\\Sim\"", "C:\\D", r + "\\Sim"},
      {"quoted with text after", "\"" + r + "\\Sim\" /x", "C:\\D", r + "\\Sim"},
      {"opening quote only", "\"" + r + "\\Sim", "C:\\D", "C:\\D"},
      {"an existing program file", r + "\\Sim\\Bin\\Sim.exe", "C:\\D", r + "\\Sim\\Bin"},
      {"a file name in an existing folder", r + "\\Sim\\Bin\\none.exe", "C:\\D", r + "\\Sim\\Bin"},
      {"a file name in a missing folder", r + "\\None\\x.exe", "C:\\D", "C:\\D"},
      {"no such folder", r + "\\None", "C:\\D", "C:\\D"},
      {"an empty value", "", "C:\\D", "C:\\D"},
      {"parent of a program file", r + "\\Sim\\Bin\\Sim.exe", "#parent#", r + "\\Sim"},
      {"parent, any letter case", r + "\\Sim\\Bin", "#PARENT#", r + "\\Sim"},
      {"default with variables", r + "\\None", "#Windows#\\Sub", ""},
  };
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  // The last case is filled in here because the Windows folder is known only at run time. The
  // index is fixed: a case inserted before it means changing the 13.
  cases[13].expected = std::string(windows) + "\\Sub";
  TestKey key(HKEY_CURRENT_USER, "Software\\", "rules");
  for (const Case& c : cases) {
    fresh_run_state();
    key.set("Path", c.value);
    LookupTable t(FOLDER_ROOT_CURRENT_USER, key.path, "Path", c.default_folder);
    EXPECT_EQ(default_folder_of(t), c.expected) << c.what;
    release_run_state();
  }
}

// The INI file is consulted when the registry gives nothing, so the first two blocks run before
// the key exists.
TEST(DefaultFolder, IniLookupAndOrder) {
  TestFolders folders("ini");
  // A full path is needed: WritePrivateProfileStringA puts a bare file name into the Windows
  // folder.
  const std::string ini = folders.root + "\\lookup.ini";
  WritePrivateProfileStringA("Paths", "Folder", (folders.root + "\\Sim").c_str(), ini.c_str());
  TestKey key(HKEY_CURRENT_USER, "Software\\", "ini");
  fresh_run_state();
  // The INI file name is expanded: #SourceDir# is the folder of the setup file.
  snprintf(run_state.source_path, PATH_SIZE, "%s\\setup.exe", folders.root.c_str());
  {
    LookupTable t(FOLDER_ROOT_CURRENT_USER, key.path, "Path", "C:\\D");
    t.use_ini("#SourceDir#\\lookup.ini", "Paths", "Folder");
    EXPECT_EQ(default_folder_of(t), folders.root + "\\Sim");
  }
  {
    LookupTable t(FOLDER_ROOT_CURRENT_USER, key.path, "Path", "C:\\D");
    t.use_ini("#SourceDir#\\lookup.ini", "Paths", "Missing");
    EXPECT_EQ(default_folder_of(t), "C:\\D");
  }
  {
    // The registry value wins over the INI key.
    key.set("Path", folders.root + "\\MixedCase");
    LookupTable t(FOLDER_ROOT_CURRENT_USER, key.path, "Path", "C:\\D");
    t.use_ini("#SourceDir#\\lookup.ini", "Paths", "Folder");
    EXPECT_EQ(default_folder_of(t), folders.root + "\\MixedCase");
  }
  release_run_state();
}

// Looking up a program file must not change the process's current folder, and a table without a
// default text must not erase a folder set earlier.
TEST(DefaultFolder, KeepsTheCurrentFolderAndAnEarlierDefault) {
  TestFolders folders("current");
  char before[MAX_PATH], after[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  TestKey key(HKEY_CURRENT_USER, "Software\\", "current");
  key.set("Path", folders.root + "\\Sim\\Bin\\Sim.exe");
  fresh_run_state();
  strcpy(run_state.destination_dir, "C:\\Earlier");
  LookupTable found(FOLDER_ROOT_CURRENT_USER, key.path, "Path", nullptr);
  EXPECT_EQ(default_folder_of(found), folders.root + "\\Sim\\Bin");
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(after, before);
  // Without a default text and with nothing found the folder stays.
  strcpy(run_state.destination_dir, "C:\\Earlier");
  LookupTable none(FOLDER_ROOT_CURRENT_USER, key.path, "Missing", nullptr);
  EXPECT_EQ(default_folder_of(none), "C:\\Earlier");
  release_run_state();
}

TEST(DefaultFolder, LongPathNames) {
  TestFolders folders("long");
  char path[PATH_SIZE];
  std::string lower = folders.root + "\\SIM\\bin\\";
  snprintf(path, sizeof path, "%s", lower.c_str());
  long_path_names(path);
  EXPECT_EQ(std::string(path), folders.root + "\\Sim\\Bin");
  // A path with a component that does not exist stays exactly as it was.
  std::string missing = folders.root + "\\sim\\Missing\\bin";
  snprintf(path, sizeof path, "%s", missing.c_str());
  long_path_names(path);
  // All or nothing: even the leading sim, which exists as Sim, keeps its typed case.
  EXPECT_EQ(std::string(path), missing);
  // A drive root keeps its backslash.
  strcpy(path, "C:\\");
  long_path_names(path);
  // Without its backslash C: would mean the current folder of that drive, not its root.
  EXPECT_STREQ(path, "C:\\");
}
