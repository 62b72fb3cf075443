// The copy of the engine in the temporary folder: its name, its contents,
// and its registration under RunOnce. The runs that start it are in
// private/relaunch_run_test.cpp.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "app/relaunch.h"
#include "app/run_state.h"
#include "engine/run_once.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

namespace {

const char RUN_ONCE[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

void set_run_once_value(const char* name, const char* value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, RUN_ONCE, &key), ERROR_SUCCESS);
  if (value)
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
  else
    RegDeleteValueA(key, name);
  RegCloseKey(key);
}

}  // namespace

// Names already taken in the temporary folder are passed over, and the new
// file is created empty.
TEST(Relaunch, TheCopyTakesTheFirstFreeNumber) {
  TestFolder temp("copy-names");
  ASSERT_TRUE(write_bytes(temp / "_inst1.exe", "one") && write_bytes(temp / "_inst2.exe", "two"));
  TempFolderOverride use_temp(temp.path());  // without its backslash: one is added
  char path[PATH_SIZE];
  HANDLE file = create_temp_copy_file(path, "_inst%d.exe");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(std::string(path), temp / "_inst3.exe");
  EXPECT_EQ(read_bytes(path), "");
  EXPECT_EQ(read_bytes(temp / "_inst1.exe"), "one") << "a taken name is left alone";
}

// After the wizard the copy is the first data_start bytes of the setup
// file, registered under the first free OXLaunch name with the language
// number and /N; the next registration of the run goes on from there.
TEST(Relaunch, AfterTheRestartTheCopyIsRegisteredUnderRunOnce) {
  TestFolder temp("copy-run-once");
  TempFolderOverride use_temp(temp.path() + "\\");
  set_run_once_value("OXLaunch000", "taken");
  ASSERT_TRUE(load_package_file(test_package_path(GOOD_EXE)));
  run_state.launch_at_end = 0;
  uint32_t data_start = run_state.data_start;
  EXPECT_TRUE(relaunch(SW_SHOWNORMAL, RELAUNCH_AFTER_RESTART));
  std::string copy = temp / "_inst1.exe";
  EXPECT_EQ(std::string(run_state.scratch_path), copy);
  EXPECT_EQ(read_bytes(copy), read_bytes(test_package_path(GOOD_EXE)).substr(0, data_start));
  EXPECT_EQ(run_once_value("OXLaunch001"), "\"" + copy + "\" /B1 /DEL /N");
  EXPECT_EQ(store_run_once_command("later"), RUN_ONCE_STORED);
  EXPECT_EQ(run_once_value("OXLaunch002"), "later");
  release_package();
  release_run_state();
  for (const char* name : {"OXLaunch000", "OXLaunch001", "OXLaunch002"})
    set_run_once_value(name, nullptr);
}

// A setup file without a package, or none at all, gives no copy, and
// leaves no part of one in the folder.
TEST(Relaunch, NoPackageNoCopy) {
  TestFolder temp("copy-none");
  TempFolderOverride use_temp(temp.path());
  for (const std::string& source : {test_package_path(NO_PACKAGE_EXE), temp / "missing.exe"}) {
    fresh_run_state();
    snprintf(run_state.source_path, PATH_SIZE, "%s", source.c_str());
    EXPECT_FALSE(relaunch(SW_SHOWNORMAL, RELAUNCH_NOW)) << source;
    release_run_state();
  }
  EXPECT_TRUE(matching(temp.path(), "_inst*.exe").empty());
}
