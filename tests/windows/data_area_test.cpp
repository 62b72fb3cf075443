/*
 * Checks how package data is read when it is split over several volume files, and how an
 * installation ends when a volume is missing, cut short or damaged. Some tests run an installation
 * through probe_install and read its JSON report; others load a package in this process and look
 * at the global run_state. The latter must release the package and the run state afterwards, or
 * the next test would start from them. Message boxes are answered by a script, so disk prompts can
 * be cancelled, repeated or met by copying in the missing volume.
 */
#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string.h>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/installation.h"
#include "install_support.h"
#include "orvex/items.h"
#include "package/data_area.h"
#include "package/package_reader.h"
#include "package/stream_decode.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"
#include "wizard/message_box.h"
#include "wizard/message_pump.h"

using namespace orvex;
using namespace test_packages;

namespace {

// Copies the named test package files into a test folder.
void copy_test_packages(const TestFolder& folder, std::initializer_list<const char*> names) {
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
  // on.
  for (const char* name : names)
    ASSERT_TRUE(copy_file(test_package_path(name), folder / name)) << name;
}

// Boxes answered one by one; a step may also put a file in place first, as
// a user inserting the asked-for disk.
struct DiskPrompts {
  // copy_from may be empty, and the box is then answered without a file being put in place.
  struct Step {
    int answer;
    std::string copy_from, copy_to;
  };
  // The script points into `answers` and back to this object, so the object must stay where it was
  // built for as long as the script is set.
  std::vector<Step> steps;
  std::vector<std::string> shown;
  std::vector<int> answers;
  MessageBoxScript script{};

  explicit DiskPrompts(std::vector<Step> s) : steps(std::move(s)) {
    // Filled completely before data() is taken below, since growing the vector could move its
    // buffer.
    for (const Step& step : steps) answers.push_back(step.answer);
    script = {answers.data(), (int)answers.size(), 0, record, this};
    set_message_box_script(&script);
  }
  // Unhooked before the members go, as the script and the answers it points to live in this
  // object.
  ~DiskPrompts() { set_message_box_script(nullptr); }
  // Static so that it can serve as a plain callback; the object comes back through the context
  // pointer given in the constructor.
  static void record(void* context, const char* text, const char*, UINT, int) {
    DiskPrompts* d = static_cast<DiskPrompts*>(context);
    // Taken before the text is added, so it is the index of the box now shown and of its step.
    size_t n = d->shown.size();
    d->shown.push_back(text);
    // A box beyond the last step is still recorded, so the size checks in the tests can catch it.
    // The copy is made while the box is up, so the retry after IDOK finds the volume.
    if (n < d->steps.size() && !d->steps[n].copy_from.empty())
      copy_file(d->steps[n].copy_from, d->steps[n].copy_to);
  }
};

class TempCopy : public testing::Test {
 protected:
  TestFolder folder{"volumes"};
  // These tests run installations in this process, so what they loaded is released here even when
  // an ASSERT ended the test early.
  void TearDown() override {
    release_package();
    release_run_state();
  }
  // Loads the package copied without its first volume file, as a temporary
  // copy that reads the setup file from a disk.
  void load_without_first_volume() {
    // INSTALL_VOLUMES_D01 is left out on purpose, while the later volume is present.
    copy_test_packages(folder, {INSTALL_VOLUMES_PKG, INSTALL_VOLUMES_D02});
    ASSERT_TRUE(load_package_file(folder / INSTALL_VOLUMES_PKG));
    // This flag turns a missing volume into a disk prompt; without it the installation fails at
    // once, as MissingVolumeOutsideATemporaryCopy shows. It is set by hand because the test
    // program itself is no temporary copy.
    run_state.is_temp_copy = 1;
  }
};

}  // namespace

TEST(Volumes, EntriesCrossBothBoundariesAndRecordsGoBack) {
  TestFolder out("volumes-out");
  JsonValue r =
      probe_install(test_package_path(INSTALL_VOLUMES_PKG), "--dir \"" + out.path() + "\"");
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  EXPECT_EQ(r["questions"].items.size(), 0u) << "every size and checksum matched";
  ASSERT_EQ(r["items"].items.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(status_of(r, i), STATUS_INSTALLED) << i;
  // Equal contents show that one-again.bin was decoded from the right data, though files from
  // later in the package may have been read in between.
  EXPECT_EQ(read_bytes(out / "one-again.bin"), read_bytes(out / "one.bin"));
  EXPECT_EQ(read_bytes(out / "two.bin").size(), 60000u);
  EXPECT_EQ(read_bytes(out / "five.bin").size(), 30000u);
}

TEST(Volumes, MissingVolumeOutsideATemporaryCopy) {
  TestFolder folder("missing-volume");
  // The volume is needed in the middle of an entry: the read fails.
  copy_test_packages(folder, {INSTALL_VOLUMES_PKG});
  JsonValue mid = probe_install(folder / INSTALL_VOLUMES_PKG, "--dir \"" + (folder / "out") + "\"");
  EXPECT_EQ(mid["result_code"].number, RESULT_DAMAGED);
  // The entry had already begun, so the error names the file being installed. In the next case the
  // volume itself does not open, and the error names the volume's path.
  EXPECT_EQ(mid["error_argument"].text, "two.bin");
  EXPECT_EQ(status_of(mid, 0), STATUS_INSTALLED);
  EXPECT_EQ(mid["questions"].items.size(), 0u) << "no disk prompt outside a temporary copy";
  // The pattern matches temporary names such as two.$$A: the half-written two.bin must not stay
  // behind.
  EXPECT_TRUE(matching(folder / "out", "*.$$?").empty());

  // The entry begins in the missing volume: the part does not open.
  copy_test_packages(folder, {INSTALL_VOLUME_EDGE_PKG});
  JsonValue edge =
      probe_install(folder / INSTALL_VOLUME_EDGE_PKG, "--dir \"" + (folder / "edge") + "\"");
  EXPECT_EQ(edge["result_code"].number, RESULT_DAMAGED);
  EXPECT_EQ(edge["error_argument"].text, folder / INSTALL_VOLUME_EDGE_D01);
  EXPECT_EQ(status_of(edge, 0), STATUS_INSTALLED);

  // A volume shorter than the length it states counts as missing.
  std::string whole = read_bytes(test_package_path(INSTALL_VOLUME_EDGE_D01));
  // The package is still in the folder from the step before; only the volume is added, one byte
  // too short. The outcome must be the same as with no volume at all.
  ASSERT_TRUE(write_bytes(folder / INSTALL_VOLUME_EDGE_D01, whole.substr(0, whole.size() - 1)));
  JsonValue cut =
      probe_install(folder / INSTALL_VOLUME_EDGE_PKG, "--dir \"" + (folder / "cut") + "\"");
  EXPECT_EQ(cut["result_code"].number, RESULT_DAMAGED);
  EXPECT_EQ(cut["error_argument"].text, folder / INSTALL_VOLUME_EDGE_D01);
  EXPECT_FALSE(exists(folder / "cut\\second.bin"));
}

// IDOK without the file brings the same prompt again. IDCANCEL leads to the stop question, and
// IDNO there returns to the prompt. The last step copies the volume in before its IDOK, so the
// installation goes on to the end.
TEST_F(TempCopy, DiskPromptRetriesUntilTheVolumeIsThere) {
  load_without_first_volume();
  DiskPrompts prompts(
      {{IDOK, "", ""},
       {IDCANCEL, "", ""},
       {IDNO, "", ""},  // do not stop after all
       {IDOK, test_package_path(INSTALL_VOLUMES_D01), folder / INSTALL_VOLUMES_D01}});
  EXPECT_EQ(install_loaded(folder / "out"), RESULT_OK);
  ASSERT_EQ(prompts.shown.size(), 4u);
  // Disks are counted from 1 and volumes from 0, so volume 1, the file INSTALL_VOLUMES_D01, is
  // disk 2.
  EXPECT_EQ(prompts.shown[0], "Please insert disk 2.");
  EXPECT_EQ(prompts.shown[1], "Please insert disk 2.");
  EXPECT_EQ(prompts.shown[2], "Do you want to stop the installation?");
  EXPECT_EQ(prompts.shown[3], "Please insert disk 2.");
  EXPECT_EQ(read_bytes(folder / "out\\two.bin").size(), 60000u);
  // The cancel was taken back with IDNO, so it must leave no trace in the state.
  EXPECT_EQ(run_state.user_aborted, 0);
}

TEST_F(TempCopy, StoppingAtTheDiskPromptEndsWithResultStopped) {
  load_without_first_volume();
  // One cancel does not stop the installation; the IDYES to the question after it does.
  DiskPrompts prompts({{IDCANCEL, "", ""}, {IDYES, "", ""}});
  EXPECT_EQ(install_loaded(folder / "out"), RESULT_STOPPED);
  EXPECT_EQ(prompts.shown.size(), 2u);
  EXPECT_EQ(run_state.user_aborted, 1);
  EXPECT_EQ(run_state.wizard_command, COMMAND_CANCEL);
  EXPECT_EQ(run_state.installation_running, 0);
  // The part that was open when the prompt came up must have been closed.
  EXPECT_EQ(run_state.data_handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_bytes(folder / "out\\one.bin").size(), 20000u) << "files in place stay";
  // two.bin needs the missing volume, so neither it nor its temporary file may remain, while
  // one.bin was finished before.
  EXPECT_FALSE(exists(folder / "out\\two.bin"));
  EXPECT_TRUE(matching(folder / "out", "*.$$?").empty());
}

TEST_F(TempCopy, PackageWithoutThePromptStopsInsteadOfWaiting) {
  // Only the package file is copied, so its next volume is missing and a prompt would be due.
  copy_test_packages(folder, {INSTALL_VOLUME_SILENT_PKG});
  ASSERT_TRUE(load_package_file(folder / INSTALL_VOLUME_SILENT_PKG));
  run_state.is_temp_copy = 1;
  // Records a box if one is shown; the check below is that none was.
  ScriptedBoxes boxes;
  EXPECT_EQ(install_loaded(folder / "out"), RESULT_STOPPED);
  EXPECT_TRUE(boxes.shown.empty()) << "an empty prompt and an empty stop question are not shown";
  // The first entry was complete before the missing volume was needed, and stopping does not
  // remove it.
  EXPECT_EQ(read_bytes(folder / "out\\first.bin").size(), 5000u);
}

namespace {

// The context is the test's own counter, so the hook must be cleared before that variable goes out
// of scope.
void count_pumps(void* context) { ++*static_cast<int*>(context); }

}  // namespace

TEST(DataArea, ReadsCrossPartsAndPumpEvery4096BytesRequested) {
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_VOLUMES_PKG)));
  ASSERT_TRUE(open_data_area());
  EXPECT_EQ(run_state.volume_number, 0);
  const uint32_t first_length = run_state.first_part_length;
  int pumps = 0;
  set_pump_hook(count_pumps, &pumps);
  // With nothing left to count down, the very first read has to pump.
  run_state.pump_countdown = 0;  // as before the first read of a run

  // The last byte of part 0, then the first of volume 1.
  ASSERT_EQ(seek_data(first_length - 1), RESULT_OK);
  // A copy of the open part's handle. read_data takes its address because crossing into the next
  // part replaces the handle, and the caller must go on with the new one.
  HANDLE h = run_state.data_handle;
  uint8_t bytes[2];
  ASSERT_TRUE(read_data(&h, bytes, 1));
  EXPECT_EQ(pumps, 1) << "the first read pumps";
  ASSERT_TRUE(read_data(&h, bytes + 1, 1));
  EXPECT_EQ(h, run_state.data_handle) << "the caller's handle is the new part's";
  EXPECT_EQ(run_state.volume_number, 1);
  std::string part0 = read_bytes(test_package_path(INSTALL_VOLUMES_PKG));
  std::string volume1 = read_bytes(test_package_path(INSTALL_VOLUMES_D01));
  EXPECT_EQ(bytes[0], (uint8_t)part0.back());
  // In the volume file the data starts at offset 4, so byte 4 directly follows the last byte of
  // part 0.
  EXPECT_EQ(bytes[1], (uint8_t)volume1[4]) << "the read goes on at the first data byte";

  std::vector<uint8_t> block(4096);
  // The count starts after the read that pumped: 1 byte from volume 1 and these 4094 make 4095,
  // one short of the next pump. The single byte read next makes it 4096.
  ASSERT_TRUE(read_data(&h, block.data(), 4094));
  EXPECT_EQ(pumps, 1) << "4095 bytes since the last pump";
  ASSERT_TRUE(read_data(&h, block.data(), 1));
  EXPECT_EQ(pumps, 2);
  ASSERT_TRUE(read_data(&h, block.data(), 4096));
  EXPECT_EQ(pumps, 3);

  // Going back to part 0 reopens the package file.
  ASSERT_EQ(seek_data(10), RESULT_OK);
  EXPECT_EQ(run_state.volume_number, 0);
  // The seek changed parts, so the old copy of the handle is no longer the open one and has to be
  // fetched again.
  h = run_state.data_handle;
  ASSERT_TRUE(read_data(&h, bytes, 2));
  // Seek positions count from the start of the data area, so position 10 lies at data_start + 10
  // in the package file.
  EXPECT_EQ(memcmp(bytes, part0.data() + run_state.data_start + 10, 2), 0);

  // Cleared before the test returns, since the hook holds the address of the local `pumps`.
  set_pump_hook(nullptr, nullptr);
  close_data_area();
  release_package();
  release_run_state();
}

TEST(DataArea, PackageFileThatDoesNotOpen) {
  TestFolder folder("no-package");
  copy_test_packages(folder, {INSTALL_BASIC_PKG});
  ASSERT_TRUE(load_package_file(folder / INSTALL_BASIC_PKG));
  // The package is loaded before its file goes, so the failure must come from opening the data
  // area when the installation starts.
  ASSERT_TRUE(DeleteFileA((folder / INSTALL_BASIC_PKG).c_str()));
  // The destination and its acceptance are set by hand, as start_installation is called directly
  // here.
  strcpy(run_state.destination_dir, (folder / "out").c_str());
  run_state.directory_accepted = 1;
  EXPECT_FALSE(start_installation());
  EXPECT_EQ(run_state.result_code, RESULT_CANNOT_OPEN);
  EXPECT_EQ(std::string(run_state.error_argument), folder / INSTALL_BASIC_PKG);
  EXPECT_EQ(run_state.installation_running, 0);
  release_package();
  release_run_state();
}

// One row per compression method: its damaged entry and the detail code.
TEST(DataArea, DamagedEntryGivesTheDetailCode) {
  // A detail code joins a constant for the method with the low byte of the decoder's error. zlib's
  // Z_DATA_ERROR is -3, which gives 0xFD; bzip2's BZ_DATA_ERROR is -4, which gives 0xFC.
  const struct {
    const char* method;
    int64_t detail;
  } cases[] = {{"zlib", DETAIL_ZLIB_FILE_DECODE | (Z_DATA_ERROR & 0xFF)},
               {"bzip2", DETAIL_BZIP2_FILE_DECODE | (BZ_DATA_ERROR & 0xFF)},
               {"lzma", DETAIL_LZMA_FILE_DECODE | 1}};
  for (const auto& c : cases) {
    // Each method gets a folder of its own, so a file left by one cannot affect the checks of the
    // next.
    TestFolder out((std::string(c.method) + "-damaged").c_str());
    std::string package = test_package_path(install_damaged_pkg(c.method).c_str());
    JsonValue r = probe_install(package, "--dir \"" + out.path() + "\"");
    EXPECT_EQ(r["result_code"].number, RESULT_INVALID_DATA) << c.method;
    EXPECT_EQ(r["stream_detail"].number, c.detail) << c.method;
    EXPECT_EQ(r["error_argument"].text, "damaged.bin") << c.method;
    EXPECT_FALSE(exists(out / "damaged.bin")) << c.method;
    EXPECT_TRUE(matching(out.path(), "*.$$?").empty()) << c.method;
  }
}
