/*
 * Builds small TrueType files in memory, damages some of them, and checks the name the parser
 * takes from them. make_font lays out a table directory, a naming table and its texts; parse runs
 * the parser over those bytes through the memory reader and returns what it left in the buffer.
 * The tests go from well-formed records through directory and buffer limits to truncated and
 * randomly changed files. The last test needs DejaVu Sans installed at a fixed system path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "font_memory.h"

namespace {

struct NameRecord {
  uint16_t platform, encoding, language, name_id;
  std::string text;
};

// TrueType numbers are big-endian, so the high byte goes first; put32 is built from two of these.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = (uint8_t)(v >> 8);
  out[at + 1] = (uint8_t)v;
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put16(out, at, v >> 16);
  put16(out, at + 2, v & 0xFFFF);
}

// A TrueType file of `tables` directory entries whose entry `name_entry`
// (counted from 0) is the naming table with the records given; the other
// entries are dummy tables.
std::vector<uint8_t> make_font(const std::vector<NameRecord>& records, uint32_t tables = 3,
                               uint32_t name_entry = 1) {
  size_t directory_end = 12 + 16 * tables;
  std::vector<uint8_t> font(directory_end, 0);
  put32(font, 0, 0x00010000);
  put16(font, 4, tables);
  for (uint32_t i = 0; i < tables; ++i) {
    size_t entry = 12 + 16 * i;
    std::memcpy(&font[entry], i == name_entry ? "name" : "glyf", 4);
    // The entries all point right behind the directory, so only the tag tells the naming table
    // from the dummies.
    put32(font, entry + 8, (uint32_t)directory_end);
  }
  size_t table = font.size();
  font.resize(table + 6 + 12 * records.size());
  put16(font, table + 2, (uint32_t)records.size());
  // Texts start behind the records, and the offsets in the records count from there. With one
  // record that is 6 + 12 = 18 bytes into the table.
  put16(font, table + 4, (uint32_t)(6 + 12 * records.size()));
  uint32_t offset = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    size_t r = table + 6 + 12 * i;
    const NameRecord& n = records[i];
    put16(font, r, n.platform);
    put16(font, r + 2, n.encoding);
    put16(font, r + 4, n.language);
    put16(font, r + 6, n.name_id);
    put16(font, r + 8, (uint32_t)n.text.size());
    put16(font, r + 10, offset);
    offset += (uint32_t)n.text.size();
  }
  for (const NameRecord& n : records) font.insert(font.end(), n.text.begin(), n.text.end());
  return font;
}

// The buffer is filled with 'x' beforehand, so the zero found within size bytes must have been
// written by the parser, even when it finds no name.
std::string parse(const std::vector<uint8_t>& font, size_t size = 520) {
  std::vector<char> name(size, 'x');
  parse_font_name(font_memory_reader(font), name.data(), size);
  EXPECT_NE(std::memchr(name.data(), 0, size), nullptr);
  return name.data();
}

std::vector<uint8_t> real_font() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const NameRecord MAC_FULL = {1, 0, 0, 4, "Orvex Sans"};
// Big-endian UTF-16. The length is given because the first byte is already a zero, which would end
// a plain C string.
const std::string WINDOWS_FULL("\0O\0r\0v\0e\0x", 10);

}  // namespace

TEST(FontName, MacintoshFullNameOnlyTheLastWins) {
  struct Case {
    const char* what;
    std::vector<NameRecord> records;
    const char* name;
  } cases[] = {
      {"Macintosh full name", {{1, 0, 0, 1, "Family"}, MAC_FULL}, "Orvex Sans"},
      {"any encoding and language", {{1, 3, 11, 4, "Kanji Name"}}, "Kanji Name"},
      {"Windows full name only", {{3, 1, 1033, 4, WINDOWS_FULL}}, ""},
      {"family name only", {{1, 0, 0, 1, "Family"}}, ""},
      {"two languages: the last",
       {MAC_FULL, {1, 0, 2, 4, "Orvex Sans Deutsch"}},
       "Orvex Sans Deutsch"},
      {"the last after a Windows one", {MAC_FULL, {3, 1, 1033, 4, WINDOWS_FULL}}, "Orvex Sans"},
      {"no records", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(make_font(c.records)), c.name) << c.what;
}

TEST(FontName, DirectoryLimitAndCut) {
  EXPECT_EQ(parse(make_font({MAC_FULL}, 45, 39)), "Orvex Sans");  // the 40th entry
  EXPECT_EQ(parse(make_font({MAC_FULL}, 45, 40)), "");            // the 41st
  EXPECT_EQ(parse(make_font({MAC_FULL}, 3, 7)), "");              // no "name" entry
  EXPECT_EQ(parse(make_font({MAC_FULL}, 0)), "");                 // numTables 0

  // Cut to the buffer: size - 1 bytes and the terminator.
  std::string longest(600, 'n');
  EXPECT_EQ(parse(make_font({{1, 0, 0, 4, longest}}), 509), std::string(508, 'n'));
  EXPECT_EQ(parse(make_font({MAC_FULL}), 6), "Orvex");
  EXPECT_EQ(parse(make_font({MAC_FULL}), 1), "");
}

TEST(FontName, DamagedFilesGiveAnEmptyName) {
  // The file has 12 + 48 + 6 + 12 + 10 = 88 bytes with the text in the last 10, so even a cut to
  // 87 bytes loses the name.
  std::vector<uint8_t> font = make_font({MAC_FULL});
  // Every truncation before the end of the text loses it.
  for (size_t n = 0; n < font.size(); ++n)
    EXPECT_EQ(parse(std::vector<uint8_t>(font.begin(), font.begin() + n)), "") << n;
  EXPECT_EQ(parse(font), "Orvex Sans");

  // Offsets pointing far outside the file, and a count larger than the table.
  std::vector<uint8_t> bad = font;
  put32(bad, 12 + 16 + 8, 0xFFFFFFF0u);  // naming table offset
  EXPECT_EQ(parse(bad), "");
  bad = font;
  size_t table = 12 + 16 * 3;
  put16(bad, table + 4, 0xFFFF);  // string storage
  EXPECT_EQ(parse(bad), "");
  bad = font;
  // Behind the single record only the 10 text bytes remain, fewer than the 12 of another record.
  // Reading ends there and the name already found is kept.
  put16(bad, table + 2, 0xFFFF);  // records past the end
  EXPECT_EQ(parse(bad), "Orvex Sans");
  EXPECT_EQ(parse(std::vector<uint8_t>(4096, 0xFF)), "");
}

TEST(FontName, RealFontTruncatedAndMutated) {
  std::vector<uint8_t> font = real_font();
  ASSERT_GT(font.size(), 100000u) << "fonts-dejavu-core is missing";
  EXPECT_EQ(parse(font), "DejaVu Sans");
  // Cut anywhere: the name is whole or empty.
  for (size_t n = 0; n < font.size(); n += 997) {
    std::string name = parse(std::vector<uint8_t>(font.begin(), font.begin() + n), 64);
    EXPECT_TRUE(name.empty() || name == "DejaVu Sans") << n << ": " << name;
  }
  // Random bytes changed in the directory and the naming table, where the
  // parser looks: whatever it reads stays inside the file and the buffer.
  std::mt19937 random(20261218);
  uint32_t name_table = 0;
  for (uint32_t i = 0; i < 20 && !name_table; ++i)
    if (std::memcmp(&font[12 + 16 * i], "name", 4) == 0)
      name_table = (uint32_t)font[12 + 16 * i + 8] << 24 | (uint32_t)font[12 + 16 * i + 9] << 16 |
                   (uint32_t)font[12 + 16 * i + 10] << 8 | font[12 + 16 * i + 11];
  ASSERT_NE(name_table, 0u);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::pair<size_t, uint8_t>> changed;
    for (int k = 0; k < 4; ++k) {
      // Picks either one of the first 332 bytes, the header with 20 directory entries, or one of
      // 400 bytes from the start of the naming table.
      size_t at = random() % 2 ? random() % (12 + 16 * 20) : name_table + random() % 400;
      changed.emplace_back(at, font[at]);
      font[at] = (uint8_t)random();
    }
    // The name itself does not matter here; parse checks that the terminator lies within a buffer
    // of 1 to 80 bytes.
    parse(font, 1 + random() % 80);
    // Undone in reverse because a position can be picked twice. A byte going 5, 9, 7 is saved as 5
    // and then 9; restoring 9 first and 5 last brings back the 5.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) font[it->first] = it->second;
  }
}
