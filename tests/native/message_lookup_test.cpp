/*
 * Checks the lookup of a text by group and index in a message table built here byte by byte;
 * whatever is absent or damaged gives an empty string, not a null pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "package/message_lookup.h"
#include "package/package_writer.h"

using namespace orvex::writer;

namespace {

// The 110 fixed bytes hold a 32-bit offset for each group, low byte first, from byte 62; group 7
// has its own at 62 + 28 = 90. Offsets left at zero mean an absent group. `count_delta` makes the
// stored count differ from the texts that follow.
Bytes table_with_group(uint32_t group, const std::vector<std::string>& texts, int count_delta = 0) {
  Bytes t(110, 0);
  uint32_t offset = (uint32_t)t.size();
  for (int i = 0; i < 4; ++i) t[62 + 4 * group + i] = (uint8_t)(offset >> (8 * i));
  put_u16(t, (uint16_t)(texts.size() + count_delta));
  for (const std::string& s : texts) put_bytes(t, s.c_str(), s.size() + 1);
  return t;
}

}  // namespace

TEST(LookupMessage, Bounds) {
  std::vector<std::string> texts;
  for (int i = 0; i < 33; ++i) texts.push_back("text " + std::to_string(i));
  Bytes t = table_with_group(7, texts);
  const uint32_t size = (uint32_t)t.size();
  EXPECT_STREQ(lookup_message(t.data(), size, 7, 0), "text 0");
  EXPECT_STREQ(lookup_message(t.data(), size, 7, 32), "text 32");
  EXPECT_STREQ(lookup_message(t.data(), size, 7, 33), "");
  EXPECT_STREQ(lookup_message(t.data(), size, 7, 40), "");
  EXPECT_STREQ(lookup_message(t.data(), size, 10, 0), "");
  EXPECT_STREQ(lookup_message(t.data(), size, 6, 0), "");  // absent group
  EXPECT_STREQ(lookup_message(nullptr, 0, 7, 0), "");
  EXPECT_STREQ(lookup_message(t.data(), 50, 7, 0), "");  // table shorter than its fixed part
}

TEST(LookupMessage, DamagedTablesStayInside) {
  // A count larger than the texts present: the missing ones are absent.
  Bytes t = table_with_group(7, {"a", "b"}, 5);
  EXPECT_STREQ(lookup_message(t.data(), (uint32_t)t.size(), 7, 1), "b");
  // Index 4 is below the stored count of 7, so only the end of the table can stop the search.
  EXPECT_STREQ(lookup_message(t.data(), (uint32_t)t.size(), 7, 4), "");
  // A last text without its zero is absent.
  Bytes cut = table_with_group(7, {"a", "bcd"});
  cut.pop_back();
  EXPECT_STREQ(lookup_message(cut.data(), (uint32_t)cut.size(), 7, 0), "a");
  EXPECT_STREQ(lookup_message(cut.data(), (uint32_t)cut.size(), 7, 1), "");
  // Group offsets outside the table.
  Bytes far = table_with_group(7, {"a"});
  // The offset becomes 0xFFF0 = 65520 in a table of 114 bytes.
  far[62 + 28] = 0xF0;
  far[62 + 29] = 0xFF;
  EXPECT_STREQ(lookup_message(far.data(), (uint32_t)far.size(), 7, 0), "");
  Bytes edge = table_with_group(7, {"a"});
  // The group starts at the last byte, 113, which leaves one byte for a count of two.
  uint32_t last = (uint32_t)edge.size() - 1;
  for (int i = 0; i < 4; ++i) edge[62 + 28 + i] = (uint8_t)(last >> (8 * i));
  EXPECT_STREQ(lookup_message(edge.data(), (uint32_t)edge.size(), 7, 0), "");
}
