/*
 * Installs a package over files that another handle holds open and checks whether they are left
 * alone, counted as updated or scheduled for the next start. The fixture first installs into a
 * scratch folder to learn the exact bytes the package writes, then loads the package again for the
 * test. A test puts a file in place, holds it, runs the installation and reads the item status,
 * run_state.restart_state and the list of pending renames. The shared file lies in the real System
 * folder, so the tests need the rights to write there.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/destination.h"
#include "engine/installation.h"
#include "install_support.h"
#include "orvex/items.h"
#include "package/data_area.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"
#include "wizard/message_pump.h"

using namespace orvex;
using namespace test_packages;

namespace {

std::string system_folder() {
  char b[MAX_PATH];
  GetSystemDirectoryA(b, sizeof b);
  return b;
}

// One fixed path for the whole fixture, so tests using it cannot run side by side; SetUp and
// TearDown delete what is left there.
std::string shared_destination() { return system_folder() + "\\orvex-locked-shared.dll"; }

// The context is the address of the test's own counter, which must live as long as the hook is
// called.
void count_pumps(void* context) { ++*static_cast<int*>(context); }

// install-locked.pkg: locked.bin (the installation folder) and
// orvex-locked-shared.dll (a shared file, in the System folder).
class LockedDestination : public testing::Test {
 protected:
  PendingRenamesGuard restart_requests;
  TestFolder out{"locked"};
  // The bytes of a clean installation, used both to set up identical files and to check the
  // temporary ones.
  std::string locked_contents, shared_contents;

  void SetUp() override {
    // What the package installs, from an installation nothing holds.
    TestFolder scratch("locked-scratch");
    // A file left from an earlier run could be taken as already installed and falsify the contents
    // read below.
    DeleteFileA(shared_destination().c_str());
    ASSERT_TRUE(load_package_file(test_package_path(INSTALL_LOCKED_PKG)));
    ASSERT_EQ(install_loaded(scratch.path()), RESULT_OK);
    locked_contents = read_bytes(scratch / "locked.bin");
    shared_contents = read_bytes(shared_destination());
    // Guards the later comparisons: two failed reads would otherwise compare as equal empty
    // strings.
    ASSERT_EQ(locked_contents.size(), 3000u);
    ASSERT_EQ(shared_contents.size(), 2000u);
    release_package();
    release_run_state();
    DeleteFileA(shared_destination().c_str());
    // Loaded afresh, so the item statuses and restart state of the scratch installation do not
    // reach the test.
    ASSERT_TRUE(load_package_file(test_package_path(INSTALL_LOCKED_PKG)));
  }
  void TearDown() override {
    // The hook goes first, as the counter it points to was a local of the test body that has
    // ended.
    set_pump_hook(nullptr, nullptr);
    release_package();
    release_run_state();
    DeleteFileA(shared_destination().c_str());
    // Temporary files waiting for a restart lie beside their target, so those of the shared file
    // would stay in the System folder.
    for (const std::string& name : matching(system_folder(), "orvex-locked-shared.$$?"))
      DeleteFileA((system_folder() + "\\" + name).c_str());
  }
  // Walks the item records from the first: 0 is locked.bin, 1 the shared file. There is no check
  // for the end, so index must be below the number of items.
  uint16_t status(uint32_t index) {
    ItemRecord r = run_state.first_item;
    for (uint32_t i = 0; i < index; ++i) r = next_record(r);
    return item_status(r);
  }
  // Source, target and the replace flag must all match. Without the flag the rename would fail at
  // the restart, as the target still exists then.
  bool pending(const std::string& source, const std::string& target) {
    std::vector<PendingRename> all = pending_renames();
    return std::any_of(all.begin(), all.end(), [&](const PendingRename& p) {
      return p.source == nt_path(source) && p.target == nt_path(target) && p.replace_existing;
    });
  }
};

}  // namespace

TEST_F(LockedDestination, OtherContentsAreReplacedAtTheNextStart) {
  ASSERT_TRUE(write_bytes(out / "locked.bin", "the version in use"));
  HeldFile held(out / "locked.bin");
  ASSERT_TRUE(held.held());
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  EXPECT_EQ(status(0), STATUS_AT_RESTART);
  EXPECT_EQ(run_state.restart_state, 1);
  // The temporary name replaces the extension, so locked.bin waits as locked.$$A in the same
  // folder.
  EXPECT_TRUE(pending(out / "locked.$$A", out / "locked.bin"));
  EXPECT_EQ(read_bytes(out / "locked.$$A"), locked_contents) << "kept for the restart";
  EXPECT_EQ(status(1), STATUS_INSTALLED);
}

TEST_F(LockedDestination, IdenticalContentsCountAsUpdated) {
  ASSERT_TRUE(write_bytes(out / "locked.bin", locked_contents));
  HeldFile held(out / "locked.bin", true);  // a running program: reads shared
  ASSERT_TRUE(held.held());
  // Other programs may have renames pending on this system, so the count is compared with the one
  // before and not with zero.
  size_t requests = pending_renames().size();
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  EXPECT_EQ(status(0), STATUS_UPDATED);
  EXPECT_EQ(run_state.restart_state, 0) << "no restart needed";
  EXPECT_EQ(pending_renames().size(), requests);
  EXPECT_TRUE(matching(out.path(), "*.$$?").empty()) << "the temporary file is deleted";
}

TEST_F(LockedDestination, SharedFileInUseAndIdenticalIsNotWritten) {
  ASSERT_TRUE(write_bytes(shared_destination(), shared_contents));
  HeldFile held(shared_destination(), true);
  ASSERT_TRUE(held.held());
  int pumps = 0;
  set_pump_hook(count_pumps, &pumps);
  // This test takes the installation step by step instead of calling install_loaded, so it sets
  // the folder itself and can read the pump count between two items.
  strcpy(run_state.destination_dir, out.path().c_str());
  ASSERT_TRUE(start_installation());
  ASSERT_TRUE(install_step());  // locked.bin
  int before = pumps;
  ASSERT_TRUE(install_step());
  EXPECT_EQ(pumps, before) << "nothing was read from the data area: no temporary file";
  EXPECT_EQ(status(1), STATUS_UNCHANGED);
  // No third item: false ends the loop, after which the pending items are finished and the data
  // area is closed.
  EXPECT_FALSE(install_step());
  finish_pending_items();
  close_data_area();
  EXPECT_EQ(run_state.restart_state, 0);
}

TEST_F(LockedDestination, SharedFileInUseWithOtherContentsWaitsForTheRestart) {
  ASSERT_TRUE(write_bytes(shared_destination(), "an older shared file"));
  HeldFile held(shared_destination(), true);
  ASSERT_TRUE(held.held());
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  EXPECT_EQ(status(1), STATUS_AT_RESTART) << "completed after the loop, scheduled for the restart";
  EXPECT_EQ(run_state.restart_state, 1);
  // Cuts the four characters of .dll and adds the temporary extension, giving
  // orvex-locked-shared.$$A.
  std::string temp = shared_destination().substr(0, shared_destination().size() - 4) + ".$$A";
  EXPECT_TRUE(pending(temp, shared_destination()));
  EXPECT_EQ(read_bytes(temp), shared_contents);
}
