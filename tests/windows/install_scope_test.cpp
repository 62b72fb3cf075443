// Where a setup's traces go by its scope: a per-user setup changes nothing
// of the machine's (registry and folders), and shortcuts for all users go
// into the common folders; the uninstaller takes each away again.
#include <windows.h>
#include <gtest/gtest.h>

#include <shlobj.h>

#include "base/path_variables.h"
#include "driver_support.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "prefix_snapshot.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

std::string shell_folder(int csidl) {
  char path[MAX_PATH];
  return special_folder_path(path, csidl) ? path : "<none>";
}

// The rights the program's manifest asks for, as its resource spells them.
std::string requested_level(const std::string& program) {
  HMODULE m = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return "<cannot load>";
  std::string level = "<no manifest>";
  HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  if (r) {
    HGLOBAL g = LoadResource(m, r);
    std::string text((const char*)LockResource(g), SizeofResource(m, r));
    size_t at = text.find("level=\"");
    if (at != std::string::npos) level = text.substr(at + 7, text.find('"', at + 7) - at - 7);
  }
  FreeLibrary(m);
  return level;
}

bool below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() &&
         _strnicmp(path.c_str(), folder.c_str(), folder.size()) == 0 && path[folder.size()] == '\\';
}

void run_quiet_uninstall(HKEY root, const std::string& entry) {
  PendingRenamesGuard restart_requests;
  std::string command = read_text(root, entry, "UninstallString");
  ASSERT_NE(command, "<missing>");
  EXPECT_EQ(run_program(command + " /Q"), 0);
  wait_for_uninstaller_copies();
}

}  // namespace

TEST(InstallScope, APerUserSetupChangesOnlyTheUsersPlaces) {
  const std::string entry = std::string(orvex::UNINSTALL_KEY) + "Orvex User Test";
  const std::string folder = shell_folder(CSIDL_LOCAL_APPDATA) + "\\Programs\\Orvex User Test";
  const std::string profile = shell_folder(CSIDL_PROFILE);
  remove_tree(folder);
  // The user's programs folder is Windows' own (it exists on a used
  // profile): the uninstaller leaves it, as it leaves Program Files.
  CreateDirectoryA((shell_folder(CSIDL_LOCAL_APPDATA) + "\\Programs").c_str(), nullptr);
  delete_key_tree(HKEY_CURRENT_USER, entry);
  delete_key_tree(HKEY_CURRENT_USER, "Software\\Orvex User Test");
  // Both programs it carries run with the user's own rights.
  EXPECT_EQ(requested_level(built("user-scope/setup.exe")), "asInvoker");
  // A machine's entry of the same name keeps its values: the setup never
  // writes under HKEY_LOCAL_MACHINE.
  HKEY machine;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, entry.c_str(), &machine), ERROR_SUCCESS);
  for (const char* name : {"DisplayName", "UninstallString"})
    RegSetValueExA(machine, name, 0, REG_SZ, (const BYTE*)"machine's", 10);
  RegCloseKey(machine);
  struct Unplant {
    std::string key;
    ~Unplant() { delete_key_tree(HKEY_LOCAL_MACHINE, key); }
  } unplant{entry};
  PrefixState before;

  DriverRun run = drive({"start \"" + built("user-scope/setup.exe") + "\"", "wait-box",
                         "answer yes",  // the installation page makes the folder
                         "wait-page 10", "click bar:2", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(read_bytes(folder + "\\bin\\demo.exe"),
            read_bytes(built("user-scope/payload/bin/demo.exe")));
  EXPECT_EQ(requested_level(folder + "\\Uninstall.exe"), "asInvoker");
  EXPECT_TRUE(exists(shell_folder(CSIDL_PROGRAMS) + "\\Orvex User Test\\Orvex User Test.lnk"));
  EXPECT_TRUE(exists(shell_folder(CSIDL_DESKTOPDIRECTORY) + "\\Orvex User Test.lnk"));
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, entry, "DisplayVersion"), "1.2");
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, "Software\\Orvex User Test", "InstallDir"), folder);

  PrefixState installed;
  EXPECT_EQ(difference(before.machine, installed.machine), "");
  std::string outside, gone;
  for (const std::string& path : installed.files)
    if (!before.files.count(path) && !below(path, profile)) outside += path + "\n";
  for (const std::string& path : before.files)
    if (!installed.files.count(path)) gone += path + "\n";
  EXPECT_EQ(outside, "") << "made outside " << profile;
  EXPECT_EQ(gone, "");

  run_quiet_uninstall(HKEY_CURRENT_USER, entry);
  expect_same(before, PrefixState());
}

TEST(InstallScope, ShortcutsForAllUsersAreMadeAndRemovedInTheCommonFolders) {
  const std::string entry = std::string(orvex::UNINSTALL_KEY) + "Orvex Common Shortcuts";
  const std::string programs = shell_folder(CSIDL_COMMON_PROGRAMS);
  const std::string start_menu = shell_folder(CSIDL_COMMON_STARTMENU);
  const std::string desktop = shell_folder(CSIDL_COMMON_DESKTOPDIRECTORY);
  const std::string made[] = {programs + "\\Orvex Common\\Tools\\Orvex Common.lnk",
                              start_menu + "\\Orvex Common.lnk", desktop + "\\Orvex Common.lnk"};
  TestFolder out("all users");
  JsonValue r =
      probe_install(built("all-users-shortcuts/setup.exe"), "--dir \"" + out.path() + "\"");
  ASSERT_EQ(r["result_code"].number, 0);
  for (const std::string& lnk : made) EXPECT_TRUE(exists(lnk)) << lnk;
  // None in the installing user's folders.
  EXPECT_FALSE(exists(shell_folder(CSIDL_PROGRAMS) + "\\Orvex Common"));
  EXPECT_FALSE(exists(shell_folder(CSIDL_DESKTOPDIRECTORY) + "\\Orvex Common.lnk"));

  run_quiet_uninstall(HKEY_LOCAL_MACHINE, entry);
  for (const std::string& lnk : made) EXPECT_FALSE(exists(lnk)) << lnk;
  // The folders made for the shortcut go with it; the shell's own stay.
  EXPECT_FALSE(exists(programs + "\\Orvex Common"));
  EXPECT_TRUE(exists(programs));
  EXPECT_TRUE(exists(desktop));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, entry));
}
