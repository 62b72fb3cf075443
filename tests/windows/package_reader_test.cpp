/*
 * Loads good and damaged packages and checks the result, the message boxes and what run_state
 * holds afterwards. A refusal is either silent, as for the broken structures in AcceptsAndRejects,
 * or comes with one box about invalid data, as for incomplete data areas and an LZMA window that
 * is too large. All tests share the global run_state: a successful load is followed by
 * release_package and release_run_state in that order, a failed one by release_run_state alone.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "app/run_state.h"
#include "package/package_reader.h"
#include "package/setup_header.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

using orvex::BUILTIN_PAGE;

namespace {

std::string kept(const uint8_t* buffer, uint32_t size) {
  return buffer ? std::string((const char*)buffer, size) : std::string("<none>");
}

}  // namespace

// Loads each package in turn and expects no message box in either outcome. A new rejection case
// belongs here only if it is silent; those that show a box are tested below.
TEST(LoadPackage, AcceptsAndRejects) {
  struct Case {
    std::string package;
    bool loads;
  } cases[] = {
      {MAGIC_FIRST_PKG, true},
      {MAGIC_LAST_PKG, true},
      {MAGIC_BEYOND_PKG, false},
      {MAGIC_TOO_EARLY_PKG, false},
      {TINY_PKG, false},
      {"missing-file.pkg", false},
      {WALK_SKIPS_PKG, true},
      {method_pkg("zlib"), true},
      {method_pkg("bzip2"), true},
      {method_pkg("lzma"), true},
      {DAMAGED_EXE, false},
      {DAMAGED_BZIP2_PKG, false},
      {UNKNOWN_METHOD_PKG, false},
      {SIZE_MISMATCH_PKG, false},
      {HEADER_CUT_PKG, false},
      {BODY_PAST_END_PKG, false},
      {NO_END_PKG, false},
      {NO_MESSAGE_TABLE_PKG, false},
      {DEFAULT_LANGUAGE_MISSING_PKG, false},
      {SEVENTEEN_LANGUAGES_PKG, false},
      {ITEMS_BEFORE_LANGUAGE_PKG, false},
      {REGISTRY_BEFORE_LANGUAGE_PKG, false},
  };
  for (const Case& c : cases) {
    ScriptedBoxes boxes;
    EXPECT_EQ(load_package_file(test_package_path(c.package.c_str())), c.loads) << c.package;
    EXPECT_TRUE(boxes.shown.empty()) << c.package << " showed a message";
    if (c.loads) {
      EXPECT_EQ(run_state.language_count, 1) << c.package;
      EXPECT_EQ(run_state.current_language, 0) << c.package;
      // The built-in page is compared by address: the slot points at the shared descriptor, not at
      // a copy.
      EXPECT_EQ(run_state.pages[BUILTIN_PAGE], builtin_page_descriptor());
      release_package();
    }
    // Reached by both outcomes: after release_package for a loaded package, and straight after the
    // failure for a refused one. Neither may leave a chunk behind.
    EXPECT_EQ(run_state.setup_header, nullptr) << c.package << " kept a chunk after failing";
    EXPECT_EQ(run_state.languages[0].messages, nullptr) << c.package;
    release_run_state();
  }
}

// The same texts come out of all three methods, and the header has its decoded size of 170 bytes
// whichever one packed it.
TEST(LoadPackage, CompressedBodiesDecode) {
  for (const std::string& name : {method_pkg("zlib"), method_pkg("bzip2"), method_pkg("lzma")}) {
    ASSERT_TRUE(load_package_file(test_package_path(name.c_str()))) << name;
    std::string text = kept(run_state.background_text, run_state.background_text_size);
    EXPECT_NE(text.find("Welcome to the"), std::string::npos) << name;
    EXPECT_EQ(run_state.setup_header_size, 170u);
    release_package();
    release_run_state();
  }
}

// A window above the engine's limit is refused before anything is shown,
// as a damaged package is, not half-way through the installation.
TEST(LoadPackage, LzmaWindowAboveTheLimitIsRefusedAtStartUp) {
  ScriptedBoxes boxes;
  EXPECT_FALSE(load_package_file(test_package_path(LZMA_WINDOW_REFUSED_PKG)));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "The setup file contains invalid data.");
  EXPECT_EQ(run_state.setup_header, nullptr);
  release_run_state();
  // Despite its name this package loads: its window is not refused at start-up.
  EXPECT_TRUE(load_package_file(test_package_path(LZMA_WINDOW_EXCEEDED_PKG)));
  release_package();
  release_run_state();
}

// The package ends in a data area of 10 bytes, so the volume length and the bytes remaining are
// both 10 before anything is read, and the base of the first volume is 0.
TEST(LoadPackage, RecordsTheDataArea) {
  ASSERT_TRUE(load_package_file(test_package_path(MAGIC_FIRST_PKG)));
  EXPECT_EQ(run_state.first_chunk_offset, 1020u + 6u);
  EXPECT_EQ(run_state.volume_length, 10u);
  EXPECT_EQ(run_state.remaining, 10u);
  EXPECT_EQ(run_state.volume_base, 0u);
  // The package is still loaded here, so the file is opened for reading with reads shared.
  HANDLE f = CreateFileA(test_package_path(MAGIC_FIRST_PKG).c_str(), GENERIC_READ, FILE_SHARE_READ,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // The data area is the end of the file. Taking the size from the file itself keeps the test
  // independent of how long the package is: one of 2000 bytes would have its data at 1990.
  EXPECT_EQ(run_state.data_start, GetFileSize(f, nullptr) - 10);
  CloseHandle(f);
  EXPECT_STREQ(run_state.package_path, test_package_path(MAGIC_FIRST_PKG).c_str());
  release_package();
  release_run_state();
}

// The choice depends on the real screen, so another display size stops the test before the
// pictures are compared. 800 x 600 is smaller than 1024 x 768 both ways; 1280 x 1024 covers it
// both ways.
TEST(LoadPackage, BackgroundVariantForTheScreen) {
  // The harness display is 1024 x 768: of 800 x 600 and 1280 x 1024 the
  // second covers it.
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_TRUE(load_package_file(test_package_path(BACKGROUND_VARIANTS_PKG)));
  EXPECT_EQ(kept(run_state.background_picture, run_state.background_picture_size), "picture two");
  release_package();
  release_run_state();
  ASSERT_TRUE(load_package_file(test_package_path(BACKGROUND_NO_LIST_PKG)));
  // Without a list of variants no picture is kept, and the package loads all the same.
  EXPECT_EQ(run_state.background_picture, nullptr);
  release_package();
  release_run_state();
}

// Whether the data area is complete depends on the kind of run: the same RESUME_EXACT_PKG loads as
// a resume and is refused as a normal run. A package with a single page loads without any data.
TEST(LoadPackage, Completeness) {
  struct Case {
    const char* package;
    bool resume;
    bool loads;
    bool shows_invalid_data;
  } cases[] = {
      {SINGLE_PAGE_NO_DATA_PKG, false, true, false},
      {RESUME_EXACT_PKG, true, true, false},
      {RESUME_EXTRA_PKG, true, false, true},
      {RESUME_EXACT_PKG, false, false, true},  // a normal run needs the data area
      {DATA_TRUNCATED_PKG, false, false, true},
  };
  for (const Case& c : cases) {
    ScriptedBoxes boxes;
    EXPECT_EQ(load_package_file(test_package_path(c.package), c.resume), c.loads) << c.package;
    if (c.shows_invalid_data) {
      // An ASSERT, since the next lines read the first box and would go past the end of an empty
      // list.
      ASSERT_EQ(boxes.shown.size(), 1u) << c.package;
      EXPECT_EQ(boxes.shown[0].text, "The setup file contains invalid data.");
      EXPECT_EQ(boxes.shown[0].caption, "Orvex Test");
      EXPECT_EQ(boxes.shown[0].style, (UINT)MB_ICONINFORMATION);
    } else {
      EXPECT_TRUE(boxes.shown.empty()) << c.package;
    }
    // There is a package to release only after a successful load; the run state is released in
    // both cases.
    if (c.loads) release_package();
    release_run_state();
  }
}

TEST(LoadPackage, SinglePageSetsModeAndPage) {
  ASSERT_TRUE(load_package_file(test_package_path(SINGLE_PAGE_NO_DATA_PKG)));
  EXPECT_EQ(run_state.single_page_mode, 1);
  // Slot 10 is the one that holds the built-in closing page.
  EXPECT_EQ(run_state.single_page, 10);
  release_package();
  release_run_state();
}

// Looks at the raw bytes instead of going through read_page_descriptor, so a change in the layout
// shows up even if the reader was changed along with it.
TEST(LoadPackage, BuiltinPageDescriptor) {
  const uint8_t* d = builtin_page_descriptor();
  // The pointer returned lies two bytes into its data, so these two must stay directly in front of
  // the descriptor.
  EXPECT_EQ(d[-2], 0xFE);
  EXPECT_EQ(d[-1], 0xFB);
  const uint8_t control[] = {0x0F, 0x00, 0x64, 0x00, 0x44, 0x08, 0x00, 0x50};
  // The place compared here, 56, must agree with the offset the descriptor itself stores at byte
  // 48.
  EXPECT_EQ(memcmp(d + 56, control, sizeof control), 0);
  EXPECT_EQ(d[44], 1);   // one control
  EXPECT_EQ(d[48], 56);  // at offset 56
}
