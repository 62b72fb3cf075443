// The builder's own parts: the classic layout, pictures, version resources,
// file patterns and text checks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "builder_support.h"
#include "layout/layout.h"
#include "media/dib.h"
#include "media/pe_version.h"
#include "orvex/controls.h"
#include "orvex/pages.h"
#include "payload/glob.h"
#include "project/path_fit.h"
#include "texts/messages.h"

using namespace builder_test;
using namespace orvex::build;
namespace fs = std::filesystem;

// Generates the layout of all seven page kinds from a default project with a banner and a side
// picture, then checks each page for missing controls, repeated ids and controls that stick out.
TEST(BuilderLayout, EveryPageHasTheControlsItsKindNeeds) {
  Project p;
  p.wizard.banner.picture = Picture{"banner", {}};
  p.wizard.panel.picture = Picture{"side", {}};
  std::vector<int> pages = {0, 1, 2, 3, 4, 5, 6};
  // Takes the place of the code that loads pictures: it reports a size through the pointers and
  // returns a number for the picture. The two paths get different numbers, so the check for
  // banner_picture 1 below shows that the banner was not mixed up with the side picture.
  HeaderLayout h = generate_layout(p, pages, [](const Picture& pic, uint32_t, int* w, int* ht) {
    *w = pic.path == "banner" ? 150 : 164;
    *ht = 57;
    return pic.path == "banner" ? 1u : 2u;
  });
  auto ids = [](const std::vector<Control>& list) {
    std::vector<uint16_t> out;
    for (const Control& c : list) out.push_back(c.id);
    return out;
  };
  auto bar = ids(h.button_bar_controls);
  for (uint16_t id : {orvex::ID_BACK, orvex::ID_NEXT, orvex::ID_CANCEL})
    EXPECT_NE(std::find(bar.begin(), bar.end(), id), bar.end()) << id;
  for (int k : pages) {
    // An ASSERT, because the page is dereferenced right after it.
    ASSERT_TRUE(h.pages[k].has_value()) << k;
    const PageLayout& page = *h.pages[k];
    auto have = ids(page.controls);
    for (uint16_t id : required_controls(k))
      EXPECT_NE(std::find(have.begin(), have.end(), id), have.end())
          << page_name(k) << " lacks " << id;
    // adjacent_find sees only neighbours, so equal ids must first be brought together by sorting.
    std::sort(have.begin(), have.end());
    EXPECT_EQ(std::adjacent_find(have.begin(), have.end()), have.end())
        << page_name(k) << ": an id twice";
    if (page.banner_height > 0) {
      auto banner = ids(page.banner_controls);
      EXPECT_NE(std::find(banner.begin(), banner.end(), orvex::ID_BANNER_TITLE), banner.end()) << k;
      EXPECT_NE(std::find(banner.begin(), banner.end(), orvex::ID_BANNER_SUBTITLE), banner.end())
          << k;
      EXPECT_EQ(page.banner_picture, 1u);
    }
    // Everything lies inside the page, and the information page keeps its
    // Next caption (1, 3) out of control ID_TEXT2.
    int w = p.wizard.width - page.panel_width;
    // Controls are placed relative to the area left for the page: the window less the side panel
    // in width, and less the button bar and the banner in height.
    int ht = p.wizard.height - p.wizard.button_bar_height - page.banner_height;
    for (const Control& c : page.controls) {
      EXPECT_GE(c.left, 0);
      EXPECT_GE(c.top, 0);
      EXPECT_LE(c.right, w) << page_name(k) << " control " << c.id;
      EXPECT_LE(c.bottom, ht) << page_name(k) << " control " << c.id;
      EXPECT_LT(c.left, c.right);
    }
    if (k == orvex::PAGE_INFORMATION) {
      EXPECT_EQ(std::count(have.begin(), have.end(), orvex::ID_TEXT2), 0);
    }
  }
  EXPECT_GT(h.pages[orvex::PAGE_WELCOME]->panel_width, 0) << "welcome shows the side picture";
  EXPECT_EQ(h.pages[orvex::PAGE_WELCOME]->banner_height, 0);
  EXPECT_GT(h.pages[orvex::PAGE_DIRECTORY]->banner_height, 0);
  EXPECT_EQ(h.pages[orvex::PAGE_DIRECTORY]->panel_width, 0);
  // The licence page's text is a scrolling box, the radio buttons its choice.
  const Control& licence = h.pages[orvex::PAGE_LICENCE]->controls[0];
  EXPECT_EQ(licence.kind, orvex::CONTROL_RICH_TEXT);
  // Compares with the whole mask, so the check holds only if all of its bits are set.
  EXPECT_EQ(licence.options & orvex::CONTROL_TEXT_BOX, orvex::CONTROL_TEXT_BOX);
}

TEST(BuilderPictures, PngAndBmpBecomeBottomUp24BitDibs) {
  Dib d;
  std::string error;
  // Fully transparent pixels take the matte colour (0x00BBGGRR).
  ASSERT_TRUE(decode_picture(png_file(3, 2, 0), 0x00112233, &d, &error)) << error;
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.height, 2);
  // Three pixels of three bytes make 9, padded to 12. Two such rows after the 40-byte header give
  // 64 bytes.
  ASSERT_EQ(d.bytes.size(), 40u + 2 * 12) << "rows padded to four bytes";
  // The bits per pixel are at offset 14 of a BITMAPINFOHEADER.
  EXPECT_EQ(d.bytes[14], 24);
  // The matte 0x00112233 has blue 0x11, green 0x22 and red 0x33, and a DIB stores them in that
  // order. Fully transparent pixels show nothing of their own colour, so these bytes come from the
  // matte alone.
  EXPECT_EQ(d.bytes[40], 0x11);  // blue first
  EXPECT_EQ(d.bytes[41], 0x22);
  EXPECT_EQ(d.bytes[42], 0x33);
  // A BMP written top-down in rgba comes back with its last row first.
  Bytes bmp = bmp_file(5, 3);
  ASSERT_TRUE(decode_picture(bmp, 0, &d, &error)) << error;
  // Comparing whole files covers the header, the row order and the padding at once; a row of five
  // pixels is 15 bytes and needs one more.
  EXPECT_EQ(bitmap_file(d), bmp);
  // A BMP cut off in its header, a PNG with hardly more than its signature, and the start of a
  // GIF, which is neither of the two formats.
  for (const Bytes& bad :
       {Bytes{'B', 'M', 1, 2}, Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0}, Bytes{'G', 'I', 'F'}})
    EXPECT_FALSE(decode_picture(bad, 0, &d, &error));
}

TEST(BuilderPictures, VersionResourceOfDamagedFilesIsEmpty) {
  Bytes junk(4096, 0);
  junk[0] = 'M', junk[1] = 'Z';
  // Read as little-endian this is 0x7FFFFFF0, far beyond the 4096 bytes of the file. It is also so
  // near the top of a signed 32-bit number that adding 16 would overflow one.
  junk[0x3C] = 0xF0, junk[0x3D] = 0xFF, junk[0x3E] = 0xFF, junk[0x3F] = 0x7F;  // e_lfanew far away
  TempDir dir;
  // The second file ends before offset 0x3C, so it has no e_lfanew at all. Opening must succeed
  // for both; damage shows only as has_version being false.
  for (const Bytes& file : {junk, Bytes{'M', 'Z'}}) {
    write_file(dir / "x.exe", file);
    host::InputFile f;
    std::string error;
    ASSERT_TRUE(f.open(dir / "x.exe", &error)) << error;
    EXPECT_FALSE(read_version_info(f).has_version) << file.size();
  }
}

TEST(BuilderPatterns, MatchAndStaticPrefix) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  } cases[] = {
      {"*.dll", "a.dll", true},        {"*.dll", "bin/a.dll", false},
      {"**/*.dll", "a.dll", true},     {"**/*.dll", "x/y/a.dll", true},
      {"bin/**", "bin/x/y", true},     {"bin/**", "lib/x", false},
      {"a?c.txt", "abc.txt", true},    {"[ab]*.txt", "b1.txt", true},
      {"[!ab]*.txt", "a1.txt", false}, {"docs/*", "docs/readme.txt", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glob_match(c.pattern, c.path), c.match) << c.pattern << " " << c.path;
  // The prefix ends with the last slash before the first wildcard, so a search can start in
  // bin/x86/ and need not walk the whole tree.
  EXPECT_EQ(static_prefix("bin/x86/**/*.dll"), "bin/x86/");
  EXPECT_EQ(static_prefix("*.txt"), "");

  TempDir dir;
  write_file(dir / "root/a.txt", std::string("a"));
  write_file(dir / "root/sub/b.txt", std::string("b"));
  write_file(dir / "root/sub/skip.pdb", std::string("p"));
  write_file(dir / "outside.txt", std::string("secret"));
  fs::create_symlink(dir / "outside.txt", dir / "root/link.txt");
  // This link stays inside root, so it is packed under its own name; link.txt, which leads out of
  // root, becomes a problem instead.
  fs::create_symlink(dir / "root/a.txt", dir / "root/inner-link.txt");
  ASSERT_EQ(mkfifo((dir / "root/sub/pipe").c_str(), 0600), 0);
  // The exclusion "*.pdb" removes sub/skip.pdb although it lies in a subfolder, so an exclusion
  // without a slash applies at any depth, unlike the same pattern given to glob_match.
  GlobResult g = expand_glob(dir / "root", "**", {"*.pdb"});
  EXPECT_EQ(g.paths, (std::vector<std::string>{"a.txt", "inner-link.txt", "sub/b.txt"}));
  ASSERT_EQ(g.problems.size(), 1u);
  EXPECT_NE(g.problems[0].find("outside the payload folder"), std::string::npos);
  EXPECT_EQ(g.skipped,
            (std::vector<std::string>{"sub/pipe: a FIFO (named pipe), not a regular file"}));
  g = expand_glob(dir / "root", "**", {"*.pdb", "pipe", "link.txt"});
  EXPECT_TRUE(g.skipped.empty() && g.problems.empty())
      << "what is excluded is neither reported nor refused";
  // A pattern that names a folder takes the files in it. The FIFO in sub is not among the paths.
  EXPECT_EQ(expand_glob(dir / "root", "sub", {}).paths,
            (std::vector<std::string>{"sub/b.txt", "sub/skip.pdb"}));
}

TEST(BuilderTexts, PlaceholdersAndNames) {
  struct Case {
    const char* text;
    Placeholder p;
    bool ok;
  } cases[] = {
      {"File %s", Placeholder::one_string, true},
      {"File", Placeholder::one_string, true},
      {"%s and %s", Placeholder::one_string, false},
      {"%d MB", Placeholder::one_number, true},
      {"%s MB", Placeholder::one_number, false},
      {"100%% of %s", Placeholder::one_string, true},
      {"50% done", Placeholder::reason, true},
      {"%s at %d", Placeholder::reason, false},
      {"%x", Placeholder::none, true},
  };
  // A placeholder is allowed, not required: "File" passes where one %s may stand. "%%" is a plain
  // percent sign and does not count, and with Placeholder::none even "%x" passes.
  for (const Case& c : cases) EXPECT_EQ(placeholder_problem(c.text, c.p).empty(), c.ok) << c.text;
  std::string out, error;
  // Doubled braces give single ones and are not looked up as a name, so {{x}} becomes {x}. A name
  // that is not known makes the call fail, as the next check shows.
  ASSERT_TRUE(substitute_names("{product} {{x}} {title}", "P", "T", &out, &error));
  EXPECT_EQ(out, "P {x} T");
  EXPECT_FALSE(substitute_names("{prodcut}", "P", "T", &out, &error));
  // Every built-in language has a text for every role, and the same roles.
  for (const char* code : {"en", "fr", "de"}) {
    auto texts = builtin_texts(code);
    // The sizes are asserted before the loops because texts and roles are parallel lists: text m
    // of group g is checked against the placeholder rule of role m of that group.
    ASSERT_EQ(texts.size(), (size_t)TEXT_GROUPS);
    for (int g = 0; g < TEXT_GROUPS; ++g) {
      ASSERT_EQ(texts[g].size(), group_roles(g).size()) << code << " group " << g;
      for (size_t m = 0; m < texts[g].size(); ++m)
        EXPECT_TRUE(placeholder_problem(texts[g][m], group_roles(g)[m].placeholder).empty())
            << code << g << m;
    }
    EXPECT_EQ(builtin_uninstaller_texts(code).size(), uninstaller_roles().size());
  }
  EXPECT_EQ(typical_expansion("#Program Files#\\X"), "C:\\Program Files\\X");
  // "#windows#" is accepted in small letters, so names are compared without regard to case, and
  // only the unknown one is returned, with its # signs.
  EXPECT_EQ(unknown_variables("#windows#\\#Nope#\\#Year#"), std::vector<std::string>{"#Nope#"});
}
