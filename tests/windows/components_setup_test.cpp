// A setup built by orvex-build with a self-registering DLL, a type library,
// a registry script, a shared file and a real font: what each leaves in the
// system, after one installation and after a second one, and that a stopped
// installation leaves none of it.
#include <windows.h>
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "install_support.h"
#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

const std::string TESTS_KEY = "Software\\OrvexTests";
const std::string TYPE_LIBRARY_KEY = "TypeLib\\{6B3F2A1E-4C5D-4E7F-9A0B-1C2D3E4F5A6B}";
const char* FONT_VALUE = "DejaVu Serif (TrueType)";

std::string windows_folder(const char* below) {
  char b[MAX_PATH];
  GetWindowsDirectoryA(b, sizeof b);
  return std::string(b) + below;
}

std::string setup() { return build_path(ORVEX_BIN_DIR "/components/setup.exe"); }

class ComponentsSetup : public testing::Test {
 protected:
  SavedValue font_value{HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, FONT_VALUE};
  TestFolder out{"components-setup"};
  std::string shared = windows_folder("\\system32\\orvex-shared-component.dll");
  std::string font = windows_folder("\\Fonts\\DejaVuSerif.ttf");

  void SetUp() override { clean(); }
  void TearDown() override { clean(); }
  void clean() {
    delete_key_tree(HKEY_CURRENT_USER, TESTS_KEY);
    delete_key_tree(HKEY_CLASSES_ROOT, TYPE_LIBRARY_KEY);
    delete_value(HKEY_LOCAL_MACHINE, orvex::SHARED_DLLS_KEY, shared);
    delete_value(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, FONT_VALUE);
    DeleteFileA(shared.c_str());
    DeleteFileA(font.c_str());
  }
  JsonValue install(const std::string& options = "") {
    return probe_install(setup(), "--dir \"" + out.path() + "\"" + options);
  }
  int64_t shared_count() {
    std::string data;
    if (!read_value(HKEY_LOCAL_MACHINE, orvex::SHARED_DLLS_KEY, shared, &data) || data.size() != 4)
      return -1;
    return read_u32((const uint8_t*)data.data());
  }
  // (Wine may list the host's copy of the font under the same name, with
  // its full path: the value is ours when it names the file alone.)
  bool anything_registered() {
    return key_exists(HKEY_CURRENT_USER, TESTS_KEY) ||
           key_exists(HKEY_CLASSES_ROOT, TYPE_LIBRARY_KEY) || shared_count() != -1 ||
           read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, FONT_VALUE) == "DejaVuSerif.ttf";
  }
};

}  // namespace

TEST_F(ComponentsSetup, EachComponentIsMadeKnownToTheSystem) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, orvex::SHARED_DLLS_KEY, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  for (int run = 1; run <= 2; ++run) {
    JsonValue r = install();
    ASSERT_EQ(r["result_code"].number, RESULT_OK) << run;
    ASSERT_EQ(r["items"].items.size(), 6u);
    std::string dll = out / "register-dll.dll";
    EXPECT_EQ(read_text(HKEY_CURRENT_USER, TESTS_KEY + "\\Registration\\register-dll.dll", "path"),
              dll);
    std::string library = read_text(HKEY_CLASSES_ROOT, TYPE_LIBRARY_KEY + "\\1.0\\0\\win32", "");
    EXPECT_NE(library.find(out / "registration.tlb"), std::string::npos) << library;
    EXPECT_EQ(read_text(HKEY_CURRENT_USER, TESTS_KEY + "\\RegFile", "imported"),
              "from the registry script");
    EXPECT_EQ(shared_count(), run) << "every installation counts the shared file";
    // Named from the font's own naming table; on the second run the font
    // in place was taken out of the list and listed again.
    EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, FONT_VALUE), "DejaVuSerif.ttf");
    EXPECT_TRUE(exists(font));
  }
}

TEST_F(ComponentsSetup, AComponentInUseIsRegisteredAtTheNextStart) {
  PendingRenamesGuard restart_requests;
  ASSERT_EQ(install()["result_code"].number, RESULT_OK);
  std::string dll = out / "register-dll.dll";
  std::string registration = TESTS_KEY + "\\Registration\\register-dll.dll";
  ASSERT_TRUE(key_exists(HKEY_CURRENT_USER, registration));
  JsonValue r;
  {
    HeldFile held(dll, true);  // as a running program holds it
    ASSERT_TRUE(held.held());
    r = install();
  }
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  EXPECT_EQ(r["restart_state"].number, 1);
  EXPECT_EQ(status_of(r, 1), orvex::STATUS_UNCHANGED) << "the kept copy is not touched";
  EXPECT_EQ(status_of(r, 0), orvex::STATUS_AT_RESTART);
  std::vector<std::string> commands;
  for (const std::string& name : value_names(HKEY_LOCAL_MACHINE, orvex::RUN_ONCE_KEY)) {
    std::string command = read_text(HKEY_LOCAL_MACHINE, orvex::RUN_ONCE_KEY, name);
    if (command.find(dll) == std::string::npos) continue;
    commands.push_back(command);
    EXPECT_EQ(name.substr(0, 8), "OXLaunch");
    delete_value(HKEY_LOCAL_MACHINE, orvex::RUN_ONCE_KEY, name);
  }
  EXPECT_EQ(commands, std::vector<std::string>{quoted_system_program("regsvr32.exe") + " /s \"" +
                                               dll + "\""});
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, registration)) << "the copy in use is unregistered";
}

TEST_F(ComponentsSetup, AKeptComponentIsRegisteredAgainOnlyWithTheSwitch) {
  ASSERT_EQ(install()["result_code"].number, RESULT_OK);
  std::string registration = TESTS_KEY + "\\Registration\\register-kept.dll";
  ASSERT_TRUE(key_exists(HKEY_CURRENT_USER, registration)) << "installed: registered";
  struct Case {
    const char* options;
    bool registered;
  } cases[] = {{"", false}, {" --register-unchanged", true}};
  for (const Case& c : cases) {
    delete_key_tree(HKEY_CURRENT_USER, registration);
    JsonValue r = install(c.options);
    EXPECT_EQ(status_of(r, 1), orvex::STATUS_UNCHANGED) << c.options;
    EXPECT_EQ(key_exists(HKEY_CURRENT_USER, registration), c.registered) << c.options;
  }
}

TEST_F(ComponentsSetup, AStoppedInstallationRegistersNothing) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, orvex::SHARED_DLLS_KEY, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // How many pumps the file loop of a whole installation makes; then one
  // that stops while the last file, the font, decodes. (The pumps after the
  // loop, while the registry script is imported, vary with the machine.)
  int64_t pumps = install()["loop_pumps"].number;
  ASSERT_GT(pumps, 4);
  clean();
  remove_tree(out.path());
  JsonValue r = install(" --cancel-after-pumps " + std::to_string(pumps - 1));
  EXPECT_EQ(r["user_aborted"].number, 1);
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  EXPECT_FALSE(anything_registered());
  EXPECT_FALSE(exists(font));
}
