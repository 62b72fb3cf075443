// Files planted under the names of system libraries and programs beside a
// setup, its uninstaller or their copies, where anyone may leave them (a
// download folder, the temporary folder): none of them runs. Wine, told to
// prefer a library found beside the program, looks for it there as Windows
// does for a library it does not know (Wine's user32 loads version.dll and
// imm32.dll before any program code: the import tables are checked for
// those, by windows.*.hardening).
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_state.h"
#include "driver_support.h"
#include "engine/programs.h"
#include "install_support.h"
#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "package/package_reader.h"
#include "registry_support.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"
#include "tests/support/chain_composer.h"
#include "uninstaller/uninstall_run.h"

using namespace orvex;

namespace {

const char* const LIBRARIES[] = {"uxtheme", "riched20", "riched32", "msimg32",
                                 "usp10",   "comctl32", "oleaut32"};
const char* const PROGRAMS[] = {"msiexec", "regedit", "regtlib", "regsvr32", "rundll32"};

std::string markers() { return build_path(ORVEX_TEST_DATA) + "\\markers"; }

void plant(const std::string& folder) {
  for (const char* name : LIBRARIES)
    ASSERT_TRUE(copy_file(markers() + "\\" + name + ".dll", folder + "\\" + name + ".dll"));
  for (const char* name : PROGRAMS)
    ASSERT_TRUE(copy_file(markers() + "\\" + name + ".exe", folder + "\\" + name + ".exe"));
}

// What of the planted files ran in `folder`.
std::vector<std::string> ran_in(const std::string& folder) {
  std::vector<std::string> found = matching(folder, "*.loaded");
  for (const std::string& name : matching(folder, "*.ran")) found.push_back(name);
  return found;
}

// Programs of these file names prefer a library beside them for each
// planted name (Wine's overrides of one program, in the registry: the
// environment's reach only programs that Wine's own loader starts).
class PreferPlanted {
 public:
  explicit PreferPlanted(std::vector<std::string> programs) : programs_(std::move(programs)) {
    for (const std::string& program : programs_) {
      HKEY key;
      EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key_of(program).c_str(), &key), ERROR_SUCCESS);
      for (const char* name : LIBRARIES)
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)"native,builtin", 15);
      RegCloseKey(key);
    }
  }
  ~PreferPlanted() {
    for (const std::string& program : programs_) {
      delete_key_tree(HKEY_CURRENT_USER, key_of(program));
      RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Wine\\AppDefaults\\" + program).c_str());
    }
  }

 private:
  static std::string key_of(const std::string& program) {
    return "Software\\Wine\\AppDefaults\\" + program + "\\DllOverrides";
  }
  std::vector<std::string> programs_;
};

}  // namespace

// The demo's wizard, up to its closing page after a cancel, from a setup in
// a download folder and from a copy in the temporary folder.
TEST(PlantedFiles, LibrariesBesideTheSetupOrItsCopyAreNotLoaded) {
  PreferPlanted prefer({"setup.exe", "_inst1.exe"});
  struct Case {
    const char* folder;
    const char* name;
  } cases[] = {{"planted-downloads", "setup.exe"}, {"planted-temp", "_inst1.exe"}};
  for (const Case& c : cases) {
    TestFolder folder(c.folder);
    plant(folder.path());
    std::string setup = folder / c.name;
    ASSERT_TRUE(copy_file(build_path(ORVEX_BIN_DIR "/demo/setup.exe"), setup));
    DriverRun run =
        drive({"start \"" + setup + "\"", "wait-page 0", "key escape", "wait-box", "answer yes",
               "wait-box", "answer ok", "wait-page 10", "key escape", "wait-exit"});
    EXPECT_EQ(run.lines.empty() ? "" : run.lines.back(), "ok exit 0") << run.output;
    EXPECT_EQ(ran_in(folder.path()), std::vector<std::string>{}) << c.name;
  }
}

// The uninstaller beside planted files, and its copy in a temporary folder
// that holds them too: removing quietly, and showing that its data is
// damaged.
TEST(PlantedFiles, LibrariesBesideTheUninstallerOrItsCopyAreNotLoaded) {
  PreferPlanted prefer({"Uninstall.exe", "_uninst1.exe", "Damaged.exe"});
  PendingRenamesGuard restart_requests;
  TestFolder root("planted-uninstall");
  std::string app = root / "Product", temp = root / "Temp";
  ASSERT_TRUE(CreateDirectoryA(app.c_str(), nullptr) && CreateDirectoryA(temp.c_str(), nullptr));
  plant(app);
  plant(temp);
  TempFolderOverride use_temp(temp);
  ASSERT_TRUE(write_bytes(app + "\\a.txt", "a"));
  chain_test::Installed in;
  in.files = {{".", "Uninstall.exe", 0}, {".", "a.txt", 0}};
  chain_test::Bytes chain = chain_test::compose({in});
  std::string image = read_bytes(build_path(ORVEX_BIN_DIR) + "\\orvex-uninstall.exe");
  std::string exe = app + "\\Uninstall.exe";
  ASSERT_TRUE(write_bytes(exe, image + std::string(chain.begin(), chain.end())));
  EXPECT_EQ(run_program("\"" + exe + "\" /Q"), EXIT_REMOVED);
  wait_for_uninstaller_copies();
  EXPECT_FALSE(exists(app + "\\a.txt"));

  std::string damaged = app + "\\Damaged.exe";
  ASSERT_TRUE(write_bytes(damaged, image));
  DriverRun run = drive({"start \"" + damaged + "\"", "wait-box", "answer ok", "wait-exit"});
  EXPECT_EQ(run.lines.empty() ? "" : run.lines.back(), "ok exit 3") << run.output;
  EXPECT_EQ(ran_in(app), std::vector<std::string>{});
  EXPECT_EQ(ran_in(temp), std::vector<std::string>{});
}

// A registry script and a type library registered by a setup (the probe,
// as the engine, in a folder that holds the planted programs): the system's
// regedit imports the script, the planted one never starts.
TEST(PlantedFiles, SystemProgramsBesideTheSetupDoNotRun) {
  const std::string tests_key = "Software\\OrvexTests";
  const std::string type_library = "TypeLib\\{6B3F2A1E-4C5D-4E7F-9A0B-1C2D3E4F5A6B}";
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  std::string shared = std::string(windows) + "\\system32\\orvex-shared-component.dll";
  std::string font = std::string(windows) + "\\Fonts\\DejaVuSerif.ttf";
  SavedValue font_value{HKEY_LOCAL_MACHINE, FONTS_KEY_NT, "DejaVu Serif (TrueType)"};
  auto clean = [&] {
    delete_key_tree(HKEY_CURRENT_USER, tests_key);
    delete_key_tree(HKEY_CLASSES_ROOT, type_library);
    delete_value(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, shared);
    DeleteFileA(shared.c_str());
    DeleteFileA(font.c_str());
  };
  clean();
  TestFolder downloads("planted-programs"), out("planted-programs-out");
  plant(downloads.path());
  std::string probe = downloads / "setup-probe.exe";
  ASSERT_TRUE(copy_file(probe_path(), probe));
  int code = -1;
  probe_install(build_path(ORVEX_BIN_DIR "/components/setup.exe"), "--dir \"" + out.path() + "\"",
                &code, probe);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, tests_key + "\\RegFile", "imported"),
            "from the registry script");
  EXPECT_EQ(ran_in(downloads.path()), std::vector<std::string>{});
  clean();
}

// A Windows Installer package started from a current folder that holds a
// planted msiexec.exe (the engine makes the installation folder current
// for the programs it starts): the system's msiexec installs it.
TEST(PlantedFiles, MsiexecInTheCurrentFolderDoesNotRun) {
  TestFolder folder("planted-msi");
  plant(folder.path());
  ASSERT_TRUE(load_package_file(test_package_path(test_packages::PROGRAMS_MSI_PKG)));
  snprintf(run_state.destination_dir, PATH_SIZE, "%s\\", folder.path().c_str());
  std::string package = folder / "probe.msi";
  ASSERT_TRUE(copy_file(build_path(ORVEX_TEST_DATA) + "\\probe.msi", package));
  run_programs(STAGE_1, RUN_ALL, true);
  EXPECT_EQ(read_bytes(folder / "msi\\marker.txt"), "installed by msiexec\n");
  EXPECT_EQ(ran_in(folder.path()), std::vector<std::string>{});
  release_package();
  release_run_state();
  SetCurrentDirectoryA(build_path(ORVEX_BIN_DIR).c_str());
  EXPECT_EQ(run_program("msiexec /x \"" + package + "\" /qn"), 0);
}
