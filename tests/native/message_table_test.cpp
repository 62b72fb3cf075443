/*
 * Builds message tables with the writer, resolves them as the loader would and checks which texts,
 * groups and page bytes come out, for sound tables and for damaged ones. A record becomes bytes in
 * written(), a test may patch those bytes, and resolved() then makes a table whose pointers lead
 * into them. Texts must be resolved before groups, because the second step is given nothing but
 * the table, and the bytes must outlive it. The last two tests leave this path: one completes bare
 * page sequences, the other looks at the writer's bytes and refusals directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvex/pages.h"
#include "orvex/setup_header_format.h"
#include "package/message_table.h"
#include "writer/message_table_writer.h"

using namespace orvex;
using namespace orvex::writer;

namespace {

// Entry i reads "text i", so a lookup that lands on a neighbouring index shows in the compared
// string.
std::vector<std::string> numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back("text " + std::to_string(i));
  return texts;
}

// A refusal by the writer is recorded with its error and the test goes on: gtest's ASSERT macros
// return without a value, so they can't be used here.
Bytes written(const MessageTableRecord& r) {
  Bytes b;
  std::string error;
  EXPECT_TRUE(write_message_table(r, &b, &error)) << error;
  return b;
}

// Stores the low byte first, so 0xFFFFFFFE becomes FE FF FF FF. All four bytes must already exist,
// as the vector is not grown.
void set_u32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

uint32_t get_u32(const Bytes& b, size_t at) {
  // The top byte is widened to unsigned first: as an int, a value of 0x80 or more shifted by 24
  // would run into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// A table resolved as the loader does; the bytes stay owned by the caller.
MessageTable resolved(Bytes& b) {
  // The table points into b, so b must not be resized or destroyed while the table is in use.
  MessageTable t;
  EXPECT_TRUE(resolve_table_texts(b.data(), (uint32_t)b.size(), &t));
  resolve_table_groups(&t);
  return t;
}

}  // namespace

TEST(MessageTable, WrittenTableReadsBack) {
  MessageTableRecord r;
  r.flags = MT_FOLDER_EDITABLE | MT_APPEND_PRODUCT_TO_FOLDER;
  r.flags2 = MT2_PAGE_TITLE_IN_CAPTION;
  r.product_name = "Sim";
  r.folder_root = FOLDER_ROOT_MACHINE_THEN_USER;
  r.folder_key = "Software\\Sim";
  r.folder_value = "Path\\UserPath";
  r.default_folder = "";  // present and empty: differs from absent
  r.ini_file = "#Windows#\\sim.ini";
  r.page_sequence = {PAGE_WELCOME,      PAGE_INFORMATION,  PAGE_DIRECTORY,
                     PAGE_CONFIRMATION, PAGE_INSTALLATION, PAGE_FINISH};
  r.groups[MT_GROUP_GENERAL] = numbered(33);
  r.groups[MT_GROUP_BUTTONS] = {"Back", "Next", "Quit"};
  Bytes b = written(r);
  MessageTable t = resolved(b);
  EXPECT_EQ(t.flags, MT_FOLDER_EDITABLE | MT_APPEND_PRODUCT_TO_FOLDER);
  EXPECT_EQ(t.flags2, MT2_PAGE_TITLE_IN_CAPTION);
  EXPECT_STREQ(t.product_name, "Sim");
  // A field left unset in the record reads back as null, while the empty default_folder comes back
  // as a pointer to an empty string.
  EXPECT_EQ(t.label, nullptr);
  EXPECT_EQ(t.folder_root, FOLDER_ROOT_MACHINE_THEN_USER);
  EXPECT_STREQ(t.folder_key, "Software\\Sim");
  EXPECT_STREQ(t.folder_value, "Path\\UserPath");
  ASSERT_NE(t.default_folder, nullptr);
  EXPECT_STREQ(t.default_folder, "");
  EXPECT_STREQ(t.ini_file, "#Windows#\\sim.ini");
  EXPECT_EQ(t.ini_section, nullptr);
  // The sequence is not copied: the pointer is the fixed offset within the caller's own bytes.
  EXPECT_EQ(t.page_sequence, b.data() + MT_OFFSET_PAGE_SEQUENCE);
  EXPECT_STREQ(table_message(&t, MT_GROUP_BUTTONS, 1), "Next");
}

// A lookup that finds nothing gives an empty string rather than null, and so does a null table, so
// the result can be used as text without a check.
TEST(MessageTable, MessageTextBounds) {
  MessageTableRecord r;
  r.groups[MT_GROUP_GENERAL] = numbered(33);
  r.groups[PAGE_WELCOME] = {};  // present, no texts
  Bytes b = written(r);
  MessageTable t = resolved(b);
  struct Case {
    uint32_t group, index;
    const char* text;
  } cases[] = {
      {MT_GROUP_GENERAL, 0, "text 0"},
      {MT_GROUP_GENERAL, 32, "text 32"},
      {MT_GROUP_GENERAL, 33, ""},
      {MT_GROUP_GENERAL, 40, ""},
      {MT_GROUP_COUNT, 0, ""},  // absent groups
      {0xFFFFFFFF, 0, ""},
      {PAGE_WELCOME, 0, ""},
      {PAGE_FINISH, 0, ""},
      {MT_GROUP_GENERAL, 0x10000, "text 0"},  // indexes are 16-bit
  };
  for (const Case& c : cases)
    EXPECT_STREQ(table_message(&t, c.group, c.index), c.text) << c.group << "," << c.index;
  EXPECT_STREQ(table_message(nullptr, MT_GROUP_GENERAL, 0), "");
}

TEST(MessageTable, DamagedTablesReadAsAbsent) {
  MessageTableRecord r;
  r.product_name = "Sim";
  r.groups[MT_GROUP_GENERAL] = {"a", "b"};
  const Bytes good = written(r);
  // The group's own offset, as stored in the fixed part; the group's count is at that place.
  const uint32_t group = get_u32(good, MT_OFFSET_GROUPS + 4 * MT_GROUP_GENERAL);
  const uint32_t size = (uint32_t)good.size();

  // A count larger than the texts present.
  {
    Bytes b = good;
    // Raises the count from 2 to 9. The two real texts stay readable, and higher indexes give ""
    // because the table ends after the zero of "b".
    b[group] = 9;
    MessageTable t = resolved(b);
    EXPECT_STREQ(table_message(&t, MT_GROUP_GENERAL, 1), "b");
    EXPECT_STREQ(table_message(&t, MT_GROUP_GENERAL, 2), "");
    EXPECT_STREQ(table_message(&t, MT_GROUP_GENERAL, 8), "");
  }
  // The last text without its terminator.
  {
    Bytes b = good;
    // The byte removed is the zero after "b", so text 1 is dropped instead of being read past the
    // end, while text 0 still stands.
    b.pop_back();
    MessageTable t = resolved(b);
    EXPECT_STREQ(table_message(&t, MT_GROUP_GENERAL, 0), "a");
    EXPECT_STREQ(table_message(&t, MT_GROUP_GENERAL, 1), "");
  }
  // Group offsets outside the table or without room for the count.
  for (uint32_t offset : {size, size - 1, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    Bytes b = good;
    // At size - 1 a single byte is left, too few for the count. The two huge offsets catch a
    // bounds check done by adding: 0xFFFFFFFE + 2 wraps to 0 in 32 bits.
    set_u32(b, MT_OFFSET_GROUPS + 4 * MT_GROUP_GENERAL, offset);
    MessageTable t = resolved(b);
    EXPECT_EQ(t.groups[MT_GROUP_GENERAL], nullptr) << offset;
    EXPECT_STREQ(table_message(&t, MT_GROUP_GENERAL, 0), "") << offset;
  }
  // Text offsets outside the table, or a text running to its end unterminated.
  for (uint32_t offset : {size, 0xFFFFFFFFu, size - 1}) {
    Bytes b = good;
    set_u32(b, MT_OFFSET_PRODUCT_NAME, offset);
    // Replaces the final zero, so that the offset size - 1 leads to an 'x' with no terminator
    // behind it.
    b.back() = 'x';
    MessageTable t;
    // One bad text offset costs only that text: resolving still succeeds and the field is null.
    ASSERT_TRUE(resolve_table_texts(b.data(), size, &t));
    EXPECT_EQ(t.product_name, nullptr) << offset;
  }
  // A table shorter than its fixed part is refused.
  MessageTable t;
  Bytes b = good;
  EXPECT_FALSE(resolve_table_texts(b.data(), MT_FIXED_SIZE - 1, &t));
  EXPECT_FALSE(resolve_table_texts(nullptr, 0, &t));
}

// The first end mark gives way to the built-in page and a new end mark follows it, overwriting one
// byte. Only the first 11 of the 12 bytes are searched, so the new mark has room: a mark at index
// 10 moves to 11, and one at index 11 leaves the sequence as it was.
TEST(MessageTable, PageSequenceEndsWithTheClosingPage) {
  const uint8_t E = MT_PAGE_SEQUENCE_END, B = (uint8_t)BUILTIN_PAGE;
  struct Case {
    const char* what;
    std::vector<uint8_t> before, after;
  } cases[] = {
      {"typical", {0, 1, 3, 4, 5, 6, E, 0, 0, 0, 0, 0}, {0, 1, 3, 4, 5, 6, B, E, 0, 0, 0, 0}},
      {"empty", {E, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {B, E, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"first end mark",
       {0, E, 1, E, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, B, E, E, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"end mark in the last searched byte",
       {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, E, 9},
       {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, B, E}},
      {"no end mark in the searched bytes",
       {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, E},
       {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, E}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> s = c.before;
    complete_page_sequence(s.data());
    EXPECT_EQ(s, c.after) << c.what;
  }
}

TEST(MessageTable, WriterAddsTheEndMarkAndRefusesOverlongSequences) {
  MessageTableRecord r;
  r.page_sequence = {0, 1, 3};
  Bytes b = written(r);
  EXPECT_EQ(Bytes(b.begin() + MT_OFFSET_PAGE_SEQUENCE, b.begin() + MT_OFFSET_PAGE_SEQUENCE + 4),
            (Bytes{0, 1, 3, MT_PAGE_SEQUENCE_END}));
  std::string error;
  // Twelve pages would fill the whole field and leave no byte for the end mark.
  r.page_sequence.assign(12, 0);
  EXPECT_FALSE(write_message_table(r, &b, &error));
  // An end mark among the pages would cut the sequence short when read back.
  r.page_sequence = {0, MT_PAGE_SEQUENCE_END};
  EXPECT_FALSE(write_message_table(r, &b, &error));
  // Emptied so that the next refusal can only come from the text.
  r.page_sequence.clear();
  // The length of 3 keeps the inner zero in the string. Once written, that zero would end the text
  // after "a".
  r.groups[MT_GROUP_GENERAL] = std::vector<std::string>{std::string("a\0b", 3)};
  EXPECT_FALSE(write_message_table(r, &b, &error));
}
