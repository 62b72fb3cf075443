/*
 * Checks how page sequence entries without a layout are found and judged, first by
 * check_page_sequence on hand-made arrays, then by verify_command on whole setup files in a
 * temporary folder. Both halves expect the same rule: one such entry is tolerated as long as some
 * page is left to show, and two or more are not. The first half compares the entries listed as
 * missing, the second the exit code and the numbers of errors and warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_support.h"
#include "inspect/commands.h"
#include "orvex/pages.h"
#include "package/page_checks.h"
#include "writer/header_writer.h"
#include "writer/message_table_writer.h"

using namespace orvex;
using namespace builder_test;

namespace {

const uint8_t layout[1] = {0};  // stands for any descriptor

std::vector<uint8_t> sequence_bytes(const std::vector<uint8_t>& kinds) {
  std::vector<uint8_t> s(kinds);
  // Pads with end marks up to the fixed size. A list of twelve kinds therefore gets none, which
  // the last case relies on.
  s.resize(MT_PAGE_SEQUENCE_SIZE, MT_PAGE_SEQUENCE_END);
  return s;
}

}  // namespace

TEST(PageChecks, SequencesAgainstTheirLayouts) {
  const uint8_t E = MT_PAGE_SEQUENCE_END, B = (uint8_t)BUILTIN_PAGE;
  struct Case {
    const char* what;
    // The layouts are the kinds given a descriptor. The missing entries keep the order of the
    // sequence and repeat, so 5 listed twice is reported twice and counts as two.
    std::vector<uint8_t> layouts, sequence, missing;
    bool whole;
  } cases[] = {
      {"every page has its layout", {0, 1, 3, 6}, {0, 1, 3, 6, B}, {}, true},
      {"empty", {}, {}, {}, true},
      {"the closing page alone, stored or not", {}, {B}, {}, true},
      {"one unknown kind is passed over", {0, 6}, {0, 12, 6, B}, {12}, true},
      {"one page without a layout", {0, 3}, {0, 2, 3}, {2}, true},
      {"two entries without layouts", {0, 6}, {0, 2, 9, 6}, {2, 9}, false},
      {"the same page twice without a layout", {0}, {0, 5, 5}, {5, 5}, false},
      {"only an unknown kind", {}, {12, B}, {12}, false},
      {"only a kind the wizard has no page for", {7}, {7, 200}, {200}, false},
      {"eleven without layouts",
       {},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12},
       false},
      {"entries after the end mark are not read", {0}, {0, E, 12, 13}, {}, true},
      {"no end mark: all twelve bytes are read",
       {0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12},
       {12},
       true},
  };
  for (const Case& c : cases) {
    const uint8_t* pages[PAGE_SLOTS] = {};
    // Kinds index the array directly, so those listed as layouts must be below PAGE_SLOTS; slots
    // not named stay null.
    for (uint8_t k : c.layouts) pages[k] = layout;
    std::vector<uint8_t> s = sequence_bytes(c.sequence);
    PageSequenceCheck check = check_page_sequence(s.data(), pages);
    EXPECT_EQ(std::vector<uint8_t>(check.missing, check.missing + check.missing_count), c.missing)
        << c.what;
    EXPECT_EQ(page_sequence_whole(check), c.whole) << c.what;
  }
}

// verify fails where the reader refuses, and warns of the one entry the
// wizard passes over.
TEST(PageChecks, VerifyReportsWhatTheReaderRefuses) {
  struct Case {
    std::vector<uint8_t> sequence;
    int exit_code;
    size_t errors, warnings;
  } cases[] = {
      {{0, 6}, 0, 0, 0},
      {{0, 12, 6}, 0, 0, 1},
      {{0, 2, 9, 6}, 1, 3, 0},  // each entry, then the count
      {{12}, 1, 3, 0},          // the entry, no page to show, the count
  };
  TempDir dir;
  for (const Case& c : cases) {
    writer::SetupHeaderRecord h;
    h.wizard_width = 490;
    h.wizard_height = 348;
    // Only kinds 0 and 6 get a layout, so 2, 9 and 12 in the sequences above are the entries
    // without one.
    h.pages[PAGE_WELCOME] = writer::PageRecord{};
    h.pages[PAGE_FINISH] = writer::PageRecord{};
    writer::MessageTableRecord t;
    t.page_sequence = c.sequence;
    Bytes header, table, setup;
    ASSERT_TRUE(writer::write_setup_header(h, &header, nullptr));
    ASSERT_TRUE(writer::write_message_table(t, &table, nullptr));
    writer::PackageWriter w;
    w.add_chunk(CHUNK_SETUP_HEADER, header);
    w.add_chunk(CHUNK_MESSAGE_TABLE, table);
    ASSERT_TRUE(w.write_setup(Bytes(2000, 0), &setup, nullptr));
    std::string path = dir / "pages.exe";
    write_file(path, setup);
    // Made anew for each case, so that the counts don't add up across cases.
    build::Diagnostics diag;
    // The kinds are mostly unprintable bytes, which PrintToString escapes in a failure message.
    std::string what(c.sequence.begin(), c.sequence.end());
    EXPECT_EQ(build::verify_command(path, true, diag), c.exit_code) << testing::PrintToString(what);
    EXPECT_EQ(diag.errors().size(), c.errors) << testing::PrintToString(what);
    EXPECT_EQ(diag.warnings().size(), c.warnings) << testing::PrintToString(what);
  }
}
