// Packages whose items would leave the chosen folder, name no file, or
// inflate far past their records: nothing lands outside the folder, no
// temporary file stays, and the run never reports success for them.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/hostile_cases.h"
#include "tests/packages/page_sequence_cases.h"
#include "tests/packages/test_package_names.h"
#include "wizard/message_box.h"

using namespace test_packages;

namespace {

std::vector<std::string> tree(const std::string& folder) { return tree_below(folder, true); }

class HostilePackage : public testing::Test {
 protected:
  void TearDown() override {
    release_package();
    release_run_state();
  }
};

}  // namespace

TEST_F(HostilePackage, RefusedDestinationsFailWith17AndWriteNothingOutside) {
  for (int i = 0; i < hostile::CASE_COUNT; ++i) {
    const hostile::Case& c = hostile::CASES[i];
    TestFolder parent("hostile");
    std::string chosen = parent / "chosen";
    ASSERT_TRUE(CreateDirectoryA(chosen.c_str(), nullptr));
    ASSERT_TRUE(load_package_file(test_package_path(hostile_case_pkg(i).c_str()))) << c.what;
    EXPECT_EQ(install_loaded(chosen), RESULT_CANNOT_CREATE) << c.what;
    std::string argument = run_state.error_argument;
    EXPECT_NE(argument.find(c.kind == hostile::CUSTOM ? "custom.txt" : c.relative),
              std::string::npos)
        << c.what << ": the message names the refused path, not " << argument;
    EXPECT_EQ(tree(parent.path()), (std::vector<std::string>{"chosen", "chosen\\first.txt"}))
        << c.what << ": only what came before it, no temporary file, nothing outside";
    if (*c.escaped) EXPECT_FALSE(exists(parent / c.escaped)) << c.what;
    release_package();
  }
  EXPECT_FALSE(exists("C:\\orvex-root.txt"));
  EXPECT_FALSE(exists("C:\\orvex-drive.txt"));
  EXPECT_FALSE(exists("C:\\orvex-windows.txt"));
}

// The record says 100 bytes; the stream inflates to 32 MB. The file is
// damaged: the question decides, and at most one block beyond the record is
// ever written.
TEST_F(HostilePackage, AnEntryThatInflatesPastItsRecordIsDamaged) {
  const uint32_t most = 100 + 32768;
  struct Case {
    const char* what;
    int answer;
    bool accept_damaged;
    int result;
  } cases[] = {
      {"the user stops", IDNO, false, RESULT_CHECKSUM},
      {"the user installs it anyway", IDYES, false, RESULT_OK},
      {"/R installs it without asking", IDNO, true, RESULT_OK},
  };
  for (const Case& c : cases) {
    TestFolder out("inflates");
    ASSERT_TRUE(load_package_file(test_package_path(HOSTILE_INFLATES_PKG)));
    run_state.accept_damaged = c.accept_damaged;
    ScriptedBoxes boxes({c.answer});
    EXPECT_EQ(install_loaded(out.path()), c.result) << c.what;
    EXPECT_EQ(boxes.shown.size(), c.accept_damaged ? 0u : 1u) << c.what;
    std::vector<std::string> left = tree(out.path());
    if (c.result == RESULT_OK) {
      ASSERT_EQ(left, std::vector<std::string>{"inflates.txt"}) << c.what;
      size_t size = read_bytes(out / "inflates.txt").size();
      EXPECT_GT(size, 100u) << c.what;
      EXPECT_LE(size, most) << c.what;
    } else {
      EXPECT_TRUE(left.empty()) << c.what << ": the damaged file and its temporary file go";
    }
    release_package();
  }
}

TEST_F(HostilePackage, UninstallerDataWithoutEndIsInvalid) {
  TestFolder out("uninstaller");
  ASSERT_TRUE(load_package_file(test_package_path(HOSTILE_UNINSTALLER_PKG)));
  EXPECT_EQ(install_loaded(out.path()), RESULT_INVALID_DATA);
  EXPECT_EQ(std::string(run_state.error_argument), "uninstall.exe");
  EXPECT_TRUE(tree(out.path()).empty()) << "neither the uninstaller nor its temporary file stays";
}

// What verify calls a damaged page sequence is invalid data, and the reader
// says so (the run then ends with -1: RunSetup).
TEST_F(HostilePackage, APageSequenceWithoutItsLayoutsIsInvalidData) {
  for (int i = 0; i < page_sequences::CASE_COUNT; ++i) {
    const page_sequences::Case& c = page_sequences::CASES[i];
    ScriptedBoxes boxes;
    EXPECT_EQ(load_package_file(test_package_path(page_sequence_exe(i).c_str())), c.loads)
        << c.what;
    if (c.loads) {
      EXPECT_TRUE(boxes.shown.empty()) << c.what;
    } else {
      ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
      EXPECT_EQ(boxes.shown[0].text, "The setup file contains invalid data.") << c.what;
      EXPECT_EQ(run_state.setup_header, nullptr) << c.what << ": nothing stays loaded";
    }
    release_package();
    release_run_state();
  }
}
