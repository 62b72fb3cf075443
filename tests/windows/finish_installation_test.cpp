// The end of a completed installation: the uninstall chain read back from
// the uninstaller's file, the shell links read back through the shell, the
// uninstall entry, the stored folder.
#include <windows.h>
#include <gtest/gtest.h>

#include <objidl.h>
#include <shlobj.h>
#include <string.h>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "chain_support.h"
#include "engine/installation.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "registry_support.h"
#include "system/finish_installation.h"
#include "system/shortcuts.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace orvex;
using namespace test_packages;

namespace {

const std::string PRODUCT_KEY = std::string(UNINSTALL_KEY) + "Orvex Chain Test";
const char FOLDER_KEY[] = "Software\\Orvex\\ChainTest";

// Everything the chain packages leave in the shell folders and the registry.
void clean_system() {
  remove_tree(shell_folder(CSIDL_PROGRAMS) + "\\OrvexChainTest");
  remove_tree(shell_folder(CSIDL_STARTMENU) + "\\OrvexChainTest");
  DeleteFileA((shell_folder(CSIDL_STARTUP) + "\\OrvexChainTest App.lnk").c_str());
  DeleteFileA((shell_folder(CSIDL_DESKTOPDIRECTORY) + "\\OrvexChainTest Read me.lnk").c_str());
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    RegDeleteKeyA(root, PRODUCT_KEY.c_str());
    RegDeleteKeyA(root, FOLDER_KEY);
    RegDeleteKeyA(root, "Software\\Orvex");  // only when nothing else is left in it
  }
}

// Installs the loaded package into `folder` as the page loop does, the end
// of the installation included; `steps` > 0 stops the run (Cancel
// confirmed) after that many steps. The folder is given as the directory
// page accepts it: with its trailing backslash.
int install_and_finish(const std::string& folder, int steps = 0) {
  RunState& s = run_state;
  snprintf(s.destination_dir, PATH_SIZE, "%s\\", folder.c_str());
  s.directory_accepted = 1;
  if (!start_installation()) return s.result_code;
  for (int done = 0; install_step();)
    if (++done == steps) {
      s.wizard_command = COMMAND_CANCEL;
      abort_installation();
      s.user_aborted = 1;
      break;
    }
  finish_installation();
  return s.result_code;
}

std::string programs(const char* rest) { return shell_folder(CSIDL_PROGRAMS) + "\\" + rest; }

// The chain behind the stand-in image of the uninstaller file at `path`.
std::vector<Chunk> chain_in(const std::string& path) {
  return read_chain(read_bytes(path), STAND_IN_UNINSTALLER_SIZE);
}

class FinishInstallation : public testing::Test {
 protected:
  void SetUp() override { clean_system(); }
  void TearDown() override {
    release_package();
    release_run_state();
    clean_system();
  }
};

}  // namespace

TEST_F(FinishInstallation, CompletedInstallationWritesChainShortcutsEntryAndFolder) {
  TestFolder out("chain");
  // A machine entry of the same name loses its two values to the user's.
  HKEY machine;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, PRODUCT_KEY.c_str(), &machine), ERROR_SUCCESS);
  for (const char* name : {"DisplayName", "UninstallString", "Publisher"})
    RegSetValueExA(machine, name, 0, REG_SZ, (const BYTE*)"old", 4);
  RegCloseKey(machine);
  ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
  ASSERT_TRUE(run_state.is_nt);
  ASSERT_EQ(install_and_finish(out.path()), 0);
  EXPECT_EQ(std::string(run_state.destination_dir), out.path() + "\\") << "left as accepted";

  std::string file = read_bytes(out / "uninst.exe");
  ASSERT_EQ(file.substr(0, STAND_IN_UNINSTALLER_SIZE), STAND_IN_UNINSTALLER);
  std::vector<Chunk> chain = read_chain(file, STAND_IN_UNINSTALLER_SIZE);
  ASSERT_EQ(chunk_types(chain),
            (std::vector<int>{UNINSTALL_TEXTS, UNINSTALL_FILES, UNINSTALL_SHORTCUTS,
                              UNINSTALL_OPTIONS, UNINSTALL_REGISTRY_KEYS, CHUNK_END}));
  EXPECT_EQ(chain[1].flags, 0);
  EXPECT_EQ(chain.back().flags, UNINSTALL_DATA_COMPLETE);
  // The uninstaller itself, the item that is not logged and the one of
  // another system have no record.
  EXPECT_EQ(file_records(chain[1]),
            (std::vector<FileRecord>{{".\\data", "cache", 0},
                                     {".", "readme.txt", 0},
                                     {".\\bin", "app.exe", UNINSTALL_CHECK_IN_USE},
                                     {".\\Data\\Sub", "x.dat", 0}}));
  std::string menu = shell_folder(CSIDL_STARTMENU), desktop = shell_folder(CSIDL_DESKTOPDIRECTORY);
  EXPECT_EQ(shortcut_records(chain[2]),
            (std::vector<ShortcutRecord>{
                {0, programs("OrvexChainTest"), "", "Read me.lnk"},
                {2, programs("OrvexChainTest\\Tools\\Extra"), "", "Read me.lnk"},
                {0, desktop, "", "OrvexChainTest Read me.lnk"},
                {0, menu + "\\OrvexChainTest", "", "OrvexChainTest App.lnk"},
                {0, shell_folder(CSIDL_STARTUP), "", "OrvexChainTest App.lnk"}}));
  EXPECT_EQ(chain[3].body, std::string("\2\0\0\0\0\0\0\0\0\0\0\0", 12))
      << "the registry block as it stands";

  for (const char* where :
       {"OrvexChainTest\\Read me.lnk", "OrvexChainTest\\Tools\\Extra\\Read me.lnk"}) {
    Link l = read_link(programs(where));
    ASSERT_TRUE(l.loaded) << where;
    EXPECT_EQ(l.target, out / "readme.txt");
    EXPECT_EQ(l.arguments, "/open \"" + out.path() + "\"") << "path variables expanded";
    EXPECT_EQ(l.folder, out.path());
    EXPECT_EQ(l.icon, out / "bin\\app.exe");
    EXPECT_EQ(l.icon_index, 3);
    EXPECT_EQ(l.show, SW_SHOWMINNOACTIVE);
  }
  Link d = read_link(desktop + "\\OrvexChainTest Read me.lnk");
  ASSERT_TRUE(d.loaded);
  EXPECT_EQ(d.icon, "") << "no icon file and index 0";
  EXPECT_EQ(d.show, SW_SHOWMAXIMIZED);
  EXPECT_EQ(d.arguments, "");
  Link startup = read_link(shell_folder(CSIDL_STARTUP) + "\\OrvexChainTest App.lnk");
  ASSERT_TRUE(startup.loaded);
  EXPECT_EQ(startup.target, out / "bin\\app.exe");
  EXPECT_EQ(startup.show, SW_SHOWNORMAL) << "show value 3";
  EXPECT_TRUE(read_link(menu + "\\OrvexChainTest\\OrvexChainTest App.lnk").loaded);
  EXPECT_TRUE(exists(programs("OrvexChainTest\\Quiet.lnk"))) << "made, not recorded";
  EXPECT_FALSE(exists(programs("OrvexChainTest\\Other.lnk"))) << "meant for no system";

  EXPECT_EQ(read_text(HKEY_CURRENT_USER, PRODUCT_KEY, "DisplayName"), "Orvex Chain Test");
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, PRODUCT_KEY, "UninstallString"), out / "uninst.exe");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "DisplayName"), "<missing>");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "UninstallString"), "<missing>");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Publisher"), "old")
      << "the key and its other values stay";

  // Root 4 with two names: the machine's name under HKEY_LOCAL_MACHINE,
  // which could be written, and nothing for the user.
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, FOLDER_KEY, "MachineDir"), out.path());
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, FOLDER_KEY, "UserDir"), "<missing>");
  EXPECT_STREQ(run_state.active_messages->folder_value, "MachineDir\\UserDir")
      << "the text is whole again";
  char ini[MAX_PATH] = "";
  GetPrivateProfileStringA("Chain", "Folder", "", ini, sizeof ini, (out / "chain.ini").c_str());
  EXPECT_EQ(std::string(ini), out.path());
}

TEST_F(FinishInstallation, SecondInstallationAppendsToTheReusedUninstaller) {
  TestFolder out("chain-update");
  ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
  ASSERT_EQ(install_and_finish(out.path()), 0);
  release_package();
  release_run_state();
  ASSERT_TRUE(load_package_file(test_package_path(CHAIN_UPDATE_PKG)));
  ASSERT_EQ(install_and_finish(out.path()), 0);
  std::string file = read_bytes(out / "uninst.exe");
  ASSERT_EQ(file.substr(0, STAND_IN_UNINSTALLER_SIZE), STAND_IN_UNINSTALLER)
      << "the completed uninstaller is kept";
  std::vector<Chunk> chain = read_chain(file, STAND_IN_UNINSTALLER_SIZE);
  // No shortcut and no registry block in the update: its files chunk is
  // followed by the end.
  ASSERT_EQ(
      chunk_types(chain),
      (std::vector<int>{UNINSTALL_TEXTS, UNINSTALL_FILES, UNINSTALL_SHORTCUTS, UNINSTALL_OPTIONS,
                        UNINSTALL_REGISTRY_KEYS, UNINSTALL_FILES, CHUNK_END}));
  EXPECT_EQ(file_records(chain[1]).size(), 4u);
  EXPECT_EQ(file_records(chain[5]), (std::vector<FileRecord>{{".", "update.txt", 0}}));
  EXPECT_EQ(chain.back().flags, UNINSTALL_DATA_COMPLETE);
}

// Shortcuts of items that are not logged are made, and the chunk that
// would record them holds none.
TEST_F(FinishInstallation, ShortcutsOfItemsNotLoggedLeaveAnEmptyChunk) {
  TestFolder out("chain-quiet");
  ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
  ItemRecord r = run_state.first_item;
  for (uint32_t i = 0; i < run_state.item_count; ++i, r = next_record(r))
    set_item_flags(r, item_flags(r) | ITEM_NOT_LOGGED);
  ASSERT_EQ(install_and_finish(out.path()), 0);
  std::vector<Chunk> chain = chain_in(out / "uninst.exe");
  ASSERT_EQ(chain.size(), 6u);
  EXPECT_EQ(file_records(chain[1]), (std::vector<FileRecord>{{".\\data", "cache", 0}}))
      << "folders stay";
  EXPECT_EQ(chain[2].type, UNINSTALL_SHORTCUTS);
  EXPECT_EQ(chain[2].body, std::string(4, '\0'));
  EXPECT_TRUE(read_link(programs("OrvexChainTest\\Read me.lnk")).loaded);
}

// A failed or stopped installation leaves no chain, shortcut, entry,
// folder value or INI key; the uninstaller written stays with its open end.
TEST_F(FinishInstallation, FailedOrStoppedInstallationWritesNone) {
  struct Case {
    const char* what;
    int steps;
    int result;
  } cases[] = {{"failed", 0, RESULT_CANNOT_CREATE}, {"stopped", 3, RESULT_OK}};
  for (const Case& c : cases) {
    TestFolder out("chain-none");
    if (c.steps == 0) {
      // Every temporary name of the last item is taken.
      CreateDirectoryA((out / "Data").c_str(), nullptr);
      CreateDirectoryA((out / "Data\\Sub").c_str(), nullptr);
      for (char letter = 'A'; letter <= 'Z'; ++letter)
        ASSERT_TRUE(write_bytes(out / (std::string("Data\\Sub\\x.$$") + letter), "taken"));
    }
    ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
    EXPECT_EQ(install_and_finish(out.path(), c.steps), c.result) << c.what;
    std::vector<Chunk> chain = chain_in(out / "uninst.exe");
    EXPECT_EQ(chunk_types(chain), (std::vector<int>{UNINSTALL_TEXTS, CHUNK_END})) << c.what;
    EXPECT_EQ(chain.back().flags, 0) << c.what;
    EXPECT_FALSE(exists(programs("OrvexChainTest"))) << c.what;
    EXPECT_FALSE(exists(shell_folder(CSIDL_DESKTOPDIRECTORY) + "\\OrvexChainTest Read me.lnk"))
        << c.what;
    EXPECT_EQ(read_text(HKEY_CURRENT_USER, PRODUCT_KEY, "DisplayName"), "<missing>") << c.what;
    EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, FOLDER_KEY, "MachineDir"), "<missing>") << c.what;
    EXPECT_FALSE(exists(out / "chain.ini")) << c.what;
    release_package();
    release_run_state();
  }
}

// Where the uninstall entry goes, by MT_UNINSTALL_ALL_USERS and the system.
TEST_F(FinishInstallation, EntryForAllUsersOrOnWindows9xGoesToTheMachine) {
  struct Case {
    const char* what;
    bool all_users;
    int is_nt;
  } cases[] = {{"all users", true, 1}, {"Windows 9x", false, 0}};
  for (const Case& c : cases) {
    TestFolder out("chain-machine");
    ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
    if (c.all_users) run_state.languages[0].table.flags |= MT_UNINSTALL_ALL_USERS;
    run_state.is_nt = c.is_nt;
    ASSERT_EQ(install_and_finish(out.path()), 0) << c.what;
    EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "UninstallString"), out / "uninst.exe")
        << c.what;
    EXPECT_EQ(read_text(HKEY_CURRENT_USER, PRODUCT_KEY, "DisplayName"), "<missing>") << c.what;
    release_package();
    release_run_state();
    clean_system();
  }
}

// The folder values alone: an installation without items, its folder and
// value names chosen per case.
TEST_F(FinishInstallation, FolderValuesByRootAndFolder) {
  struct Case {
    uint32_t root;
    const char* value;
    const char* folder;
    HKEY expected_root;
    const char* expected_name;
    const char* stored;
  } cases[] = {
      {7, "Dir", "C:\\Some\\Folder\\", HKEY_CURRENT_USER, "Dir",
       "C:\\Some\\Folder"},                                   // out of the table
      {2, "Dir", "C:\\", HKEY_LOCAL_MACHINE, "Dir", "C:\\"},  // a drive root keeps its backslash
      {4, "Machine\\User", "D:\\Apps\\", HKEY_LOCAL_MACHINE, "Machine", "D:\\Apps"},
      {4, "Both", "D:\\Apps\\", HKEY_LOCAL_MACHINE, "Both", "D:\\Apps"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
    RunState& s = run_state;
    MessageTable& t = s.languages[0].table;
    t.flags = MT_STORE_FOLDER_REGISTRY;
    t.folder_root = c.root;
    std::string value = c.value;
    t.folder_value = &value[0];
    s.item_count = 0;
    s.uninstaller_path[0] = 0;
    strcpy(s.destination_dir, c.folder);
    s.installation_running = 1;
    finish_installation();
    EXPECT_EQ(read_text(c.expected_root, FOLDER_KEY, c.expected_name), c.stored)
        << c.value << " " << c.folder;
    EXPECT_EQ(std::string(s.destination_dir), c.folder);
    EXPECT_EQ(value, c.value);
    release_package();
    release_run_state();
    clean_system();
  }
}

TEST_F(FinishInstallation, SinglePageModeWritesTheDataAndEntryButNoFolder) {
  TestFolder out("chain-single");
  ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
  run_state.single_page_mode = 1;
  ASSERT_EQ(install_and_finish(out.path()), 0);
  EXPECT_EQ(chunk_types(chain_in(out / "uninst.exe")).back(), CHUNK_END);
  EXPECT_EQ(chain_in(out / "uninst.exe").back().flags, UNINSTALL_DATA_COMPLETE);
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, PRODUCT_KEY, "DisplayName"), "Orvex Chain Test");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, FOLDER_KEY, "MachineDir"), "<missing>");
  EXPECT_FALSE(exists(out / "chain.ini"));
}

// Shortcuts that would not fit 260 bytes or would lead out of their folder
// are not made, and nothing is made in their place.
TEST_F(FinishInstallation, ShortcutsThatCannotBeMadeWhole) {
  TestFolder out("chain-refused");
  ASSERT_TRUE(load_package_file(test_package_path(CHAIN_BASIC_PKG)));
  std::string target = out / "readme.txt";
  std::string long_folder = "OrvexChainTest\\" + std::string(240, 'f');
  struct Case {
    std::string entry, name;
  } cases[] = {
      {long_folder, "Read me.lnk"},
      {"OrvexChainTest\\..\\..\\OrvexEscaped", "Read me.lnk"},
      {"OrvexChainTest", "..\\Read me.lnk"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(create_shortcut(target.c_str(), c.entry.c_str(), c.entry.size(), c.name.c_str(),
                                 nullptr, "", 0, 0, INVALID_HANDLE_VALUE))
        << c.entry << " " << c.name;
  }
  EXPECT_FALSE(exists(programs("OrvexChainTest"))) << "no folder made for them";
  EXPECT_FALSE(exists(shell_folder(CSIDL_STARTMENU) + "\\..\\OrvexEscaped"));
  EXPECT_TRUE(create_shortcut(target.c_str(), "OrvexChainTest", 14, "Read me.lnk", nullptr, "", 0,
                              0, INVALID_HANDLE_VALUE));
  EXPECT_TRUE(read_link(programs("OrvexChainTest\\Read me.lnk")).loaded);
}
