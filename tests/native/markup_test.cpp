/*
 * Checks that markup text becomes plain text, runs of formatting over that text and a byte table
 * of link targets. Most tests go through `parse`, which fills a `Buffers`, copies the results into
 * a `Parsed` and on the way checks the ending zero, the link count and the lookup of each link, so
 * the random texts meet these checks too. The line break test holds a `Buffers` itself, because it
 * changes the output in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "wizard/markup.h"

namespace {

struct Parsed {
  std::string plain;
  std::vector<MarkupRun> runs;
  std::vector<std::pair<int32_t, std::string>> links;
};

// Buffers of exactly the room asked for: AddressSanitizer sees any write
// past them.
struct Buffers {
  std::vector<char> plain;
  std::vector<MarkupRun> runs;
  std::vector<uint8_t> links;
  MarkupOutput out;
  explicit Buffers(const std::string& text) {
    MarkupRoom room = markup_room(text.c_str());
    plain.resize(room.plain_room);
    runs.resize(room.run_room);
    links.resize(room.link_room);
    // These pointers lead into this object's own vectors, so the vectors must not grow afterwards,
    // and a copied `Buffers` would still point into its source.
    out = {plain.data(), 0, runs.data(), 0, links.data(), 0};
    parse_markup(text.c_str(), &out);
  }
};

Parsed parse(const std::string& text) {
  Buffers b(text);
  const MarkupOutput& out = b.out;
  const std::vector<MarkupRun>& runs = b.runs;
  const std::vector<uint8_t>& links = b.links;
  Parsed p;
  p.plain.assign(out.plain, out.plain_length);
  EXPECT_EQ(out.plain[out.plain_length], 0);
  p.runs.assign(runs.begin(), runs.begin() + out.run_count);
  const uint8_t* entry = links.data();
  for (;;) {
    int32_t at;
    std::memcpy(&at, entry, 4);
    if (at == -1) break;
    std::string target = (const char*)entry + 4;
    p.links.push_back({at, target});
    // The target and its zero are padded to a multiple of four: "bb" takes (2 + 4) & ~3 = 4 bytes
    // after its position, so the next entry starts 8 bytes on.
    entry += 4 + ((target.size() + 4) & ~size_t(3));
  }
  // The first entry at a position is the one a click finds.
  for (size_t i = 0; i < p.links.size(); ++i) {
    uint32_t length = 0;
    const char* found = find_link_target(links.data(), p.links[i].first, &length);
    size_t first = 0;
    while (p.links[first].first != p.links[i].first) ++first;
    EXPECT_EQ(std::string(found, length), p.links[first].second);
  }
  EXPECT_EQ(p.links.size(), out.link_count);
  return p;
}

// Writes "5:0-3@14 " for a font size run over the first three characters; other tags leave the
// size out.
std::string runs_text(const Parsed& p) {
  std::string s;
  for (const MarkupRun& r : p.runs)
    s += std::to_string(r.tag) + ":" + std::to_string(r.start) + "-" + std::to_string(r.end) +
         (r.tag == TAG_FONT_SIZE ? "@" + std::to_string(r.size) : "") + " ";
  return s;
}

}  // namespace

// A closing tag with nothing open stays as text: in "<b>a<b>b</b>c</b>" the second "<b>" vanishes,
// the first "</b>" ends the run at 2 and the last one is kept. A tag without its ">" swallows the
// rest of the text and leaves an empty run.
TEST(Markup, Table) {
  struct Case {
    const char* text;
    const char* plain;
    const char* runs;  // tag:start-end, in the order they apply
  } cases[] = {
      {"plain text", "plain text", ""},
      {"<B>Title</B>", "Title", "0:0-5 "},
      {"a < b", "a < b", ""},
      {"</b>x", "</b>x", ""},
      {"<b>a<b>b</b>c</b>", "abc</b>", "0:0-2 "},
      {"<fontsize=14>Big</font>", "Big", "5:0-3@14 "},
      {"<fontsize=1x2>ab", "ab", "5:0-2@12 "},
      {"<i>open to the end", "open to the end", "1:0-15 "},
      {"<red>red <blue>blue</blue> red</red>", "red blue red", "10:4-8 8:0-12 "},
      {"<u>u<s>us</u>s</s>", "uuss", "2:0-3 3:1-4 "},
      {"x<link=no end", "x", "4:1-1 "},
      {"x<fontsize=12 no end", "x", "5:1-1@12 "},
      {"<Black>k</BLACK><white>w</white><green>g</green>", "kwg", "6:0-1 7:1-2 9:2-3 "},
      {"<<b>x</b>", "<x", "0:1-2 "},
      {"<bold>", "<bold>", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.text);
    EXPECT_EQ(p.plain, c.plain) << c.text;
    EXPECT_EQ(runs_text(p), c.runs) << c.text;
  }
}

TEST(Markup, Links) {
  Parsed p = parse(
      "See <link=#InstallDir#readme.txt>Read me</link> or <link=>www.example.org</link>"
      " and <link=a><link=bb>two</link>");
  EXPECT_EQ(p.plain, "See Read me or www.example.org and two");
  ASSERT_EQ(p.links.size(), 2u) << "an empty target adds no entry";
  EXPECT_EQ(p.links[0], (std::pair<int32_t, std::string>{4, "#InstallDir#readme.txt"}));
  // "two" starts after 4 + 7 + 4 + 15 + 5 = 35 plain characters.
  EXPECT_EQ(p.links[1], (std::pair<int32_t, std::string>{35, "bb"})) << "the later target wins";
  Parsed unclosed = parse("<link=x>never closed");
  EXPECT_TRUE(unclosed.links.empty());
  uint8_t none[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  uint32_t length = 0;
  EXPECT_EQ(find_link_target(none, 0, &length), nullptr);
}

// As parsed, "bold" covers 3 to 7 and the link starts at 11. One line break precedes the first and
// three the second, so they move to 2 to 6 and to 8, in the link table as well as in the runs.
TEST(Markup, LineBreaksCountOnceForRichEdit) {
  Buffers b("a\r\n<b>bold</b>\r\n\r\n<link=x>l</link>");
  MarkupOutput& out = b.out;
  count_line_breaks_once(&out);
  ASSERT_EQ(out.run_count, 2u);
  EXPECT_EQ(out.runs[0].start, 2u);  // "a" and one line break
  EXPECT_EQ(out.runs[0].end, 6u);
  EXPECT_EQ(out.runs[1].start, 8u);
  uint32_t length = 0;
  EXPECT_NE(find_link_target(b.links.data(), 8, &length), nullptr);
}

// Random texts of tag fragments: the parse stays inside its buffers, and
// every run lies inside the plain text.
TEST(Markup, RandomTextsStayInsideTheirBuffers) {
  const char* pieces[] = {"<b>", "</b>",       "<i>",      "</i>",    "<link=", "</link>",     ">",
                          "<",   "<fontsize=", "</font>",  "9",       "<red>",  "</red>",      "x",
                          "</",  "<B",         "<LINK=t>", "</LiNk>", " ",      "#InstallDir#"};
  // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
  std::mt19937 random(20261218);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    int n = (int)(random() % 24);
    for (int i = 0; i < n; ++i) text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    Parsed p = parse(text);
    ASSERT_LE(p.plain.size(), text.size()) << text;
    for (const MarkupRun& r : p.runs) {
      ASSERT_LE(r.start, r.end) << text;
      ASSERT_LE(r.end, p.plain.size()) << text;
    }
    // A negative position would turn into a huge size_t and fail here too.
    for (const auto& link : p.links) ASSERT_LE((size_t)link.first, p.plain.size()) << text;
  }
}
