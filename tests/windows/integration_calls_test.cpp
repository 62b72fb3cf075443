// The installation's calls into the system's integration, recorded by a
// stand-in: which operation, on which file, in which order, and what a
// registration that cannot be stored does to the run.
#include <windows.h>
#include <gtest/gtest.h>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/installation.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

namespace {

std::vector<std::string> calls;
bool registration_stored = true;

std::string named(const char* operation, const char* path) {
  const char* name = strrchr(path, '\\');
  return std::string(operation) + " " + (name ? name + 1 : path);
}

const ItemIntegration recorder = {
    [](ItemRecord) {
      calls.push_back(named("register_component", run_state.item_path));
      return registration_stored;
    },
    [](const char* path) { calls.push_back(named("register_shared_file", path)); },
    [](const char* path) {
      calls.push_back(named("install_font", path));
      return true;
    },
    [](const char* path) { calls.push_back(named("remove_font", path)); },
    [](const char* path, bool do_register) {
      calls.push_back(named(do_register ? "register" : "unregister", path));
    },
};

std::string system_file(const char* below) {
  char b[MAX_PATH];
  GetWindowsDirectoryA(b, sizeof b);
  return std::string(b) + below;
}

class IntegrationCalls : public testing::Test {
 protected:
  TestFolder out{"integration"};
  std::string shared = system_file("\\system32\\orvex-integration-shared.dll");
  std::string font = system_file("\\Fonts\\orvex-integration.ttf");

  void SetUp() override {
    calls.clear();
    registration_stored = true;
    ASSERT_TRUE(load_package_file(test_package_path(INSTALL_INTEGRATION_PKG)));
    set_item_integration(&recorder);
  }
  void TearDown() override {
    set_item_integration(nullptr);
    release_package();
    release_run_state();
    DeleteFileA(shared.c_str());
    DeleteFileA(font.c_str());
  }
};

}  // namespace

TEST_F(IntegrationCalls, EachItemIsMadeKnownAfterItIsInPlace) {
  // An older component and an older font are replaced.
  ASSERT_TRUE(write_bytes(out / "component.dll", "older"));
  ASSERT_TRUE(write_bytes(font, "older font"));
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "remove_font orvex-integration.ttf",  // before it is overwritten
                       "install_font orvex-integration.ttf",
                       "unregister component.dll",  // the older copy, before the new one
                       "register_component component.dll",
                       "register_shared_file orvex-integration-shared.dll",
                   }));
}

TEST_F(IntegrationCalls, ARegistrationThatCannotBeStoredFailsTheInstallation) {
  registration_stored = false;
  EXPECT_EQ(install_loaded(out.path()), RESULT_ACCESS_DENIED);
  EXPECT_EQ(std::string(run_state.error_argument), out / "component.dll");
  // The items after it are not completed: the shared file is not counted.
  EXPECT_EQ(calls, (std::vector<std::string>{"install_font orvex-integration.ttf",
                                             "register_component component.dll"}));
  EXPECT_FALSE(exists(shared));
}
