/*
 * Writes item records, loads them as a list, and checks the accessors, the walk from record to
 * record and the refusal of malformed lists. A list is a 32-bit count followed by records, which
 * hold their own size, fixed fields, optional blocks and zero-terminated strings.
 * prepare_item_list has to accept a buffer before its records are read, because the record
 * accessors take a pointer and no length. It also writes to the buffer, and records are later
 * changed in place, so the tests work on an ExactBuffer copy that must outlive the record
 * pointers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string.h>

#include "package/item_list.h"
#include "writer/item_writer.h"

using namespace orvex;
using namespace orvex::writer;

namespace {

// A heap copy of exactly the bytes given, so that AddressSanitizer catches
// any read past the end of the list.
struct ExactBuffer {
  // An empty list still gets one byte of storage while size stays 0. The copy is skipped then,
  // since data() of an empty vector may be null.
  explicit ExactBuffer(const Bytes& b)
      : size((uint32_t)b.size()), data(new uint8_t[b.size() + !b.size()]) {
    if (size) memcpy(data.get(), b.data(), size);
  }
  uint32_t size;
  std::unique_ptr<uint8_t[]> data;
};

// Empty strings stand among the others, so a lookup has to count terminators and not just texts.
// The custom folder is filled for DEST_CUSTOM only, because the writer refuses it for the install
// folder.
ItemEntry entry_with_strings(uint32_t kind = DEST_INSTALL_DIR) {
  ItemEntry e;
  e.destination_kind = kind;
  e.relative_path = "sub\\app.exe";
  e.menu_folders = "#Start Menu#\\Orvex";
  e.menu_shortcut_name = "App.lnk";
  e.menu_arguments = "";
  e.menu_icon_file = "app.ico";
  e.desktop_shortcut_name = "App on desktop.lnk";
  e.desktop_arguments = "/d";
  e.desktop_icon_file = "";
  e.run_parameters = "-run #InstallDir#";
  if (kind == DEST_CUSTOM) e.custom_folder = "#Program Files#\\Custom";
  return e;
}

// The count is written as given and not taken from the records, which lets a test build a list
// whose count is wrong.
Bytes list_of(std::initializer_list<Bytes> records, uint32_t count) {
  Bytes list;
  put_u32(list, count);
  for (const Bytes& r : records) put_bytes(list, r.data(), r.size());
  return list;
}

bool prepares(const Bytes& list) {
  ExactBuffer b(list);
  return prepare_item_list(b.data.get(), b.size);
}

// Little-endian, like the records. The tests use offset 0 for the record size, 8 for the flags and
// 16 for the destination kind.
void set_u32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

}  // namespace

TEST(ItemString, OffsetsFollowTheBlocks) {
  // Strings start at 40, plus 20 for the version block, plus 24 for the times. Version and
  // language share one block, so either or both give 60, and times on top of that give 84.
  struct Case {
    bool version, language, times;
    uint32_t strings_at;
  } cases[] = {
      {false, false, false, 40}, {true, false, false, 60}, {false, true, false, 60},
      {true, true, false, 60},   {false, false, true, 64}, {true, false, true, 84},
      {false, true, true, 84},   {true, true, true, 84},
  };
  for (const Case& c : cases) {
    for (uint32_t kind : {DEST_INSTALL_DIR, DEST_CUSTOM}) {
      SCOPED_TRACE(testing::Message() << "version " << c.version << " language " << c.language
                                      << " times " << c.times << " kind " << kind);
      ItemEntry e = entry_with_strings(kind);
      if (c.version) e.version = 0x00020001'00030004ull;
      if (c.language) e.language_id = 0x0407;
      if (c.times)
        e.times = ItemTimes{0x0102030405060708ull, 0x1112131415161718ull, 0x2122232425262728ull};
      Bytes list = list_of({item_record(e)}, 1);
      ExactBuffer b(list);
      ASSERT_TRUE(prepare_item_list(b.data.get(), b.size));
      ItemRecord r = item_list_first(b.data.get());
      ASSERT_NE(r, nullptr);

      EXPECT_EQ((const uint8_t*)item_string(r, ITEM_RELATIVE_PATH) - r, (ptrdiff_t)c.strings_at);
      EXPECT_STREQ(item_string(r, ITEM_RELATIVE_PATH), "sub\\app.exe");
      EXPECT_STREQ(item_string(r, ITEM_MENU_FOLDERS), "#Start Menu#\\Orvex");
      EXPECT_STREQ(item_string(r, ITEM_MENU_SHORTCUT_NAME), "App.lnk");
      EXPECT_STREQ(item_string(r, ITEM_MENU_ARGUMENTS), "");
      EXPECT_STREQ(item_string(r, ITEM_MENU_ICON_FILE), "app.ico");
      EXPECT_STREQ(item_string(r, ITEM_DESKTOP_SHORTCUT_NAME), "App on desktop.lnk");
      EXPECT_STREQ(item_string(r, ITEM_DESKTOP_ARGUMENTS), "/d");
      EXPECT_STREQ(item_string(r, ITEM_DESKTOP_ICON_FILE), "");
      EXPECT_STREQ(item_string(r, ITEM_RUN_PARAMETERS), "-run #InstallDir#");
      EXPECT_STREQ(item_string(r, ITEM_CUSTOM_FOLDER),
                   kind == DEST_CUSTOM ? "#Program Files#\\Custom" : "");
      // An index behind the last string gives an empty string, not null.
      EXPECT_STREQ(item_string(r, 11), "");

      // With a language alone the block exists but its version reads 0, the same as without a
      // block.
      bool block = c.version || c.language;
      EXPECT_EQ(item_version_ms(r), block ? (c.version ? 0x00020001u : 0u) : 0u);
      EXPECT_EQ(item_version_ls(r), block ? (c.version ? 0x00030004u : 0u) : 0u);
      EXPECT_EQ(item_language_id(r), c.language ? 0x0407u : 0u);
      const uint8_t* times = item_times(r);
      if (c.times) {
        ASSERT_NE(times, nullptr);
        // The three times are 8 bytes each, little-endian, directly before the strings. Byte 0 is
        // the lowest of the first, byte 8 the lowest of the second and byte 23 the highest of the
        // third.
        EXPECT_EQ(times - r, (ptrdiff_t)(c.strings_at - 24));
        EXPECT_EQ(times[0], 0x08);
        EXPECT_EQ(times[8], 0x18);
        EXPECT_EQ(times[23], 0x21);
      } else {
        EXPECT_EQ(times, nullptr);
      }
    }
  }
}

TEST(ItemList, FieldsAndWalk) {
  ItemEntry a = entry_with_strings();
  a.status = ITEM_UNINSTALLER;
  a.icon_index = 3;
  a.flags = ITEM_SHARED | ITEM_WAIT | STAGE_2 | ITEM_HAS_TIMES;  // no times given: bit dropped
  // Both shortcuts shown minimised.
  const uint32_t minimized = SHORTCUT_SHOW_MINIMIZED | SHORTCUT_SHOW_MINIMIZED
                                                           << ITEM2_DESKTOP_SHOW_SHIFT;
  a.flags2 = ITEM2_READ_ONLY | minimized;
  a.set_contents({100, 200, 300, 0xCAFEF00D});
  ItemEntry b;
  b.relative_path = "folder";
  b.flags = ITEM_FOLDER;
  b.destination_kind = DEST_APPDATA;
  ItemEntry c = entry_with_strings(DEST_CUSTOM);
  Bytes ra = item_record(a), rb = item_record(b), rc = item_record(c);
  Bytes list = list_of({ra, rb, rc}, 3);
  ExactBuffer buf(list);
  ASSERT_TRUE(prepare_item_list(buf.data.get(), buf.size));
  ASSERT_EQ(item_list_count(buf.data.get()), 3u);

  ItemRecord r = item_list_first(buf.data.get());
  EXPECT_EQ(item_record_size(r), ra.size());
  EXPECT_EQ(item_status(r), ITEM_UNINSTALLER);
  EXPECT_EQ(item_icon_index(r), 3);
  EXPECT_EQ(item_flags(r), ITEM_SHARED | ITEM_WAIT | STAGE_2);
  EXPECT_EQ(item_flags(r) & ITEM_STAGE_MASK, STAGE_2);
  EXPECT_EQ(item_flags2(r), ITEM2_READ_ONLY | minimized);
  EXPECT_EQ(item_destination_kind(r), DEST_INSTALL_DIR);
  EXPECT_EQ(item_data_offset(r), 100u);
  EXPECT_EQ(item_packed_size(r), 200u);
  EXPECT_EQ(item_file_size(r), 300u);
  EXPECT_EQ(item_checksum(r), 0xCAFEF00Du);

  set_item_status(r, STATUS_PENDING);
  // The setter replaces the whole word, so the present flags are ORed in to keep the stage and the
  // other bits.
  set_item_flags(r, item_flags(r) | ITEM_KEEP_EXISTING);
  EXPECT_EQ(item_status(r), STATUS_PENDING);
  EXPECT_TRUE(item_flags(r) & ITEM_KEEP_EXISTING);

  // The step is the size stored in the record, which puts the second record at the list header
  // plus the bytes of ra.
  r = next_record(r);
  EXPECT_EQ(r - buf.data.get(), (ptrdiff_t)(ITEM_LIST_HEADER_SIZE + ra.size()));
  EXPECT_STREQ(item_string(r, ITEM_RELATIVE_PATH), "folder");
  EXPECT_EQ(item_destination_kind(r), DEST_APPDATA);
  r = next_record(r);
  EXPECT_STREQ(item_string(r, ITEM_CUSTOM_FOLDER), "#Program Files#\\Custom");
  // Stepping from the last record gives the end of the buffer, not null, so a walk has to stop by
  // item_list_count.
  EXPECT_EQ(next_record(r), buf.data.get() + buf.size);

  // A count of 0 is a valid list, but it has no first record: the result is null, as it is for a
  // null list.
  Bytes empty = list_of({}, 0);
  ExactBuffer e(empty);
  ASSERT_TRUE(prepare_item_list(e.data.get(), e.size));
  EXPECT_EQ(item_list_count(e.data.get()), 0u);
  EXPECT_EQ(item_list_first(e.data.get()), nullptr);
  EXPECT_EQ(item_list_first(nullptr), nullptr);
}

TEST(ItemList, MalformedListsAreRejected) {
  Bytes good = item_record(entry_with_strings());
  const uint32_t size = (uint32_t)good.size();
  // Changes the size field alone, so that it can disagree with the bytes present.
  auto with_size = [](Bytes r, uint32_t s) {
    set_u32(r, 0, s);
    return r;
  };
  // The size field is lowered along with the bytes, so that the missing zero is the only thing
  // wrong.
  auto without_last_zero = [](Bytes r) {
    r.pop_back();
    set_u32(r, 0, (uint32_t)r.size());
    return r;
  };
  auto with_flags = [](Bytes r, uint32_t f) {
    set_u32(r, 8, f);
    return r;
  };
  // The record was written for another destination and lacks string 9, which DEST_CUSTOM requires.
  Bytes custom_without_folder = good;
  set_u32(custom_without_folder, 16, DEST_CUSTOM);
  const Bytes one = list_of({good}, 1);
  // Extra bytes behind the strings are accepted as long as the record size includes them.
  Bytes padded = good;
  padded.insert(padded.end(), {'x', 'y', 'z'});
  set_u32(padded, 0, size + 3);

  // The counted records have to fill the body exactly: a count of 1 over two records is refused
  // just like a count of 2 over one. Announcing a block that is not there shifts the strings. With
  // the times flag they are read from 64 instead of 40, which skips the 12 bytes of the first
  // string and part of the second, leaving eight terminators for nine strings.
  struct Case {
    const char* name;
    Bytes list;
    bool accepted;
  } cases[] = {
      {"one record", one, true},
      {"padding after the strings", list_of({padded}, 1), true},
      {"empty body", Bytes{}, false},
      {"body shorter than the count", Bytes{0, 0, 0}, false},
      {"count without records", list_of({}, 1), false},
      {"count 0 with a record behind", list_of({good}, 0), false},
      {"count above the records", list_of({good}, 2), false},
      {"count below the records", list_of({good, good}, 1), false},
      {"huge count", list_of({good}, 0xFFFFFFFF), false},
      {"record size 0", list_of({with_size(good, 0)}, 1), false},
      {"record size below the fixed part", list_of({with_size(good, 39)}, 1), false},
      {"record size past the body", list_of({with_size(good, size + 1)}, 1), false},
      {"record size 0xFFFFFFFF", list_of({with_size(good, 0xFFFFFFFF)}, 1), false},
      {"fixed part cut", Bytes(one.begin(), one.begin() + 30), false},
      {"last string without its zero", list_of({without_last_zero(good)}, 1), false},
      {"strings cut by a short record size",
       list_of({with_size(Bytes(good.begin(), good.end() - 4), size - 4)}, 1), false},
      {"version block announced but no room",
       list_of(
           {with_flags(with_size(Bytes(good.begin(), good.begin() + 40), 40), ITEM_HAS_VERSION)},
           1),
       false},
      {"times block announced but the strings then do not end",
       list_of({with_flags(good, ITEM_HAS_TIMES)}, 1), false},
      {"language flag without the block", list_of({with_flags(good, ITEM_HAS_LANGUAGE)}, 1), false},
      {"custom destination without string 9", list_of({custom_without_folder}, 1), false},
      {"second record damaged", list_of({good, without_last_zero(good)}, 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(prepares(c.list), c.accepted) << c.name;
}

TEST(ItemList, TempPathIsClearedAtLoadAndKeptPerRecord) {
  Bytes r = item_record(entry_with_strings());
  set_u32(r, ITEM_TEMP_PATH, 0x12345678);  // a package may not hand the engine a reference
  Bytes list = list_of({r, r}, 2);
  ExactBuffer b(list);
  ASSERT_TRUE(prepare_item_list(b.data.get(), b.size));
  ItemRecord first = item_list_first(b.data.get());
  ItemRecord second = next_record(first);
  EXPECT_EQ(item_temp_path(first), nullptr);
  EXPECT_EQ(item_temp_path(second), nullptr);

  char one[] = "C:\\App\\one.$$A", two[] = "C:\\App\\two.$$A", three[] = "C:\\App\\two.$$B";
  // The record gives back the very pointer it was handed, not a copy, so the text has to stay
  // alive for as long as it is set.
  ASSERT_TRUE(set_item_temp_path(first, one));
  ASSERT_TRUE(set_item_temp_path(second, two));
  EXPECT_EQ(item_temp_path(first), one);
  EXPECT_EQ(item_temp_path(second), two);
  ASSERT_TRUE(set_item_temp_path(second, three));
  EXPECT_EQ(item_temp_path(second), three);
  // Null clears the path of this record alone; the other one keeps its own.
  ASSERT_TRUE(set_item_temp_path(first, nullptr));
  EXPECT_EQ(item_temp_path(first), nullptr);
  EXPECT_EQ(item_temp_path(second), three);
  ASSERT_TRUE(set_item_temp_path(second, nullptr));
  EXPECT_EQ(item_temp_path(second), nullptr);
  // The record's other fields are untouched.
  EXPECT_STREQ(item_string(second, ITEM_RELATIVE_PATH), "sub\\app.exe");
}

TEST(ItemWriter, RefusesEntriesItCannotWrite) {
  ItemEntry zero = entry_with_strings();
  // The explicit length keeps the zero inside the string. In a record it would end the arguments
  // after a, and b would be read as the next string.
  zero.menu_arguments = std::string("a\0b", 3);
  ItemEntry stray = entry_with_strings();
  stray.custom_folder = "C:\\Elsewhere";
  Bytes out;
  std::string error;
  EXPECT_FALSE(item_list({entry_with_strings(), zero}, &out, &error));
  // Entries are counted from 0 in the message, so the second one is item 1.
  EXPECT_NE(error.find("item 1"), std::string::npos) << error;
  EXPECT_NE(error.find("menu arguments"), std::string::npos) << error;
  EXPECT_FALSE(item_list({stray}, &out, &error));
  EXPECT_NE(error.find("custom folder"), std::string::npos) << error;
  // The same entry passes without the stray folder, and with one when the destination is
  // DEST_CUSTOM. The result must also be accepted by the loader.
  ASSERT_TRUE(item_list({entry_with_strings(), entry_with_strings(DEST_CUSTOM)}, &out, &error));
  EXPECT_TRUE(prepares(out));
}
