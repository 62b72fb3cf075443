/*
 * Checks how the background layers are read from raw chunks and where the picture is placed,
 * without opening a window. Small builders make a bitmap file, a text style and a header in
 * memory; the tests vary one property at a time and look at the returned layers. A layer that
 * cannot be used shows up as a null pointer, not as an error code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "orvex/format.h"
#include "render/background_layout.h"

using namespace orvex;

namespace {

// Blue is the high one of the three colour bytes, as in a COLORREF; read as RGB this would be red.
constexpr uint32_t BLUE = 0x00FF0000;

// A bitmap file: 14-byte file header, BITMAPINFOHEADER, `table` colour
// entries, then `rows` bytes of pixels.
std::vector<uint8_t> bitmap_file(int32_t width, int32_t height, uint16_t bits, uint32_t used,
                                 size_t table, size_t rows) {
  // Everything not set below stays zero, including the file header's offset to the pixels. Files
  // built this way are still expected to be drawn, so the reader has to find the end of the
  // picture from the info header.
  std::vector<uint8_t> b(14 + 40 + 4 * table + rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  uint8_t* h = &b[14];
  uint32_t size = 40;
  std::memcpy(h, &size, 4);
  std::memcpy(h + 4, &width, 4);
  std::memcpy(h + 8, &height, 4);
  h[12] = 1;
  std::memcpy(h + 14, &bits, 2);
  std::memcpy(h + 32, &used, 4);
  return b;
}

// Three 32-bit values come first, then the font from byte 12, with its face name 28 bytes into it.
// Copying at most 31 characters into the zeroed buffer keeps the name terminated.
std::vector<uint8_t> style(uint32_t shadow, uint32_t text, uint32_t right, const char* face) {
  std::vector<uint8_t> s(TEXT_STYLE_SIZE, 0);
  std::memcpy(&s[0], &shadow, 4);
  std::memcpy(&s[4], &text, 4);
  std::memcpy(&s[8], &right, 4);
  int32_t height = -32;
  std::memcpy(&s[12], &height, 4);
  std::strncpy((char*)&s[12 + 28], face, 31);
  return s;
}

SetupHeader header(uint32_t flags) {
  SetupHeader h = {};
  h.flags = flags;
  h.background_color_top = BLUE;
  return h;
}

ChunkBytes bytes(const std::vector<uint8_t>& v) { return {v.data(), (uint32_t)v.size()}; }

}  // namespace

// Placement 1:1 in a 1024 x 768 client; divisions truncate toward zero.
TEST(BackgroundLayout, PicturePlacement) {
  // Centring halves the room left: (1024 - 301) / 2 is 361. For the larger picture, (1024 - 1027)
  // / 2 gives -1, where rounding down would give -2.
  struct Case {
    uint32_t flags;
    int32_t width, height;
    Position expected;
  } cases[] = {
      {0, 300, 200, {0, 0}},
      {HDR_PICTURE_HCENTER | HDR_PICTURE_BOTTOM, 300, 200, {362, 568}},
      {HDR_PICTURE_HCENTER | HDR_PICTURE_VCENTER, 301, 201, {361, 283}},
      {HDR_PICTURE_HCENTER | HDR_PICTURE_RIGHT, 300, 200, {724, 0}},     // right wins
      {HDR_PICTURE_VCENTER | HDR_PICTURE_BOTTOM, 300, 200, {0, 568}},    // bottom wins
      {HDR_PICTURE_HCENTER | HDR_PICTURE_VCENTER, 1027, 771, {-1, -1}},  // larger: cut
      {HDR_PICTURE_RIGHT | HDR_PICTURE_BOTTOM, 2000, 1000, {-976, -232}},
  };
  for (const Case& c : cases) {
    Position p = place_picture(c.flags, {0, 0, 1024, 768}, c.width, c.height);
    EXPECT_EQ(p.x, c.expected.x) << std::hex << c.flags;
    EXPECT_EQ(p.y, c.expected.y) << std::hex << c.flags;
  }
}

// Only a picture that lies wholly inside its chunk is drawn.
TEST(BackgroundLayout, PictureMustFitItsChunk) {
  // Rows are padded to four bytes. A 24-bit row of 4 pixels takes 12 bytes, so two rows need 24
  // and 23 are too few; an 8-bit row of 2 pixels takes 4. An 8-bit picture that names no colour
  // count needs all 256 entries, and a count given for 24 bits takes up room too.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool drawn;
  } cases[] = {
      {"24-bit 4 x 2", bitmap_file(4, 2, 24, 0, 0, 24), true},
      {"top-down", bitmap_file(4, -2, 24, 0, 0, 24), true},
      {"8-bit with its table", bitmap_file(2, 2, 8, 0, 256, 8), true},
      {"rows cut short", bitmap_file(4, 2, 24, 0, 0, 23), false},
      {"8-bit table cut short", bitmap_file(2, 2, 8, 0, 200, 8), false},
      {"24-bit with a colour table past the end", bitmap_file(4, 2, 24, 16, 0, 24), false},
      {"24-bit with its colour table", bitmap_file(4, 2, 24, 16, 16, 24), true},
      {"no width", bitmap_file(0, 2, 24, 0, 0, 24), false},
      {"odd depth", bitmap_file(4, 2, 7, 0, 0, 24), false},
      {"file header only", std::vector<uint8_t>(14, 'B'), false},
  };
  for (const Case& c : cases) {
    BackgroundLayers l = read_background_layers(header(0), bytes(c.file), {}, {});
    EXPECT_EQ(l.picture != nullptr, c.drawn) << c.what;
    if (l.picture) {
      // The picture points into the chunk, just past the 14-byte file header, so the chunk's bytes
      // must outlive the layers.
      EXPECT_EQ(l.picture, c.file.data() + 14) << c.what;
    }
  }
  EXPECT_EQ(read_background_layers(header(0), {}, {}, {}).picture, nullptr);
}

TEST(BackgroundLayout, TitleNeedsATextAndAStyle) {
  std::vector<uint8_t> s = style(0x00000000, 0x00FFFFFF, 1, "Times New Roman");
  std::string two_lines("Orvex & Co\r\nSetup");
  std::vector<uint8_t> text(two_lines.begin(), two_lines.end());
  text.push_back(0);
  text.push_back('x');  // after the zero: not drawn

  BackgroundLayers l = read_background_layers(header(HDR_GRADIENT), {}, bytes(text), bytes(s));
  ASSERT_NE(l.text, nullptr);
  EXPECT_EQ(std::string(l.text, l.text_length), two_lines);
  EXPECT_EQ(l.style.shadow_color, 0u);
  EXPECT_EQ(l.style.text_color, 0x00FFFFFFu);
  EXPECT_EQ(l.style.align_right, 1u);
  EXPECT_EQ(l.style.font.height, -32);
  EXPECT_STREQ(l.style.font.face_name, "Times New Roman");
  EXPECT_EQ(l.flags, HDR_GRADIENT);
  EXPECT_EQ(l.color_top, BLUE);

  std::vector<uint8_t> unterminated = {'T', 'i', 't', 'l', 'e'};
  l = read_background_layers(header(0), {}, bytes(unterminated), bytes(s));
  EXPECT_EQ(l.text_length, 5u) << "a text without its zero ends with its chunk";

  std::vector<uint8_t> empty = {0};
  // One byte short is enough to refuse the style, and without a style the text is dropped as well.
  std::vector<uint8_t> short_style(s.begin(), s.end() - 1);
  EXPECT_EQ(read_background_layers(header(0), {}, bytes(empty), bytes(s)).text, nullptr);
  EXPECT_EQ(read_background_layers(header(0), {}, bytes(text), bytes(short_style)).text, nullptr);
  EXPECT_EQ(read_background_layers(header(0), {}, bytes(text), {}).text, nullptr);
}
