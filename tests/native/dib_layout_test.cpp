/*
 * Checks where the pixels of an in-memory bitmap begin, whether a picture fits the bytes that hold
 * it, and which edge colours a base colour gives. The pictures are bare 40-byte headers built by
 * header(), so their pixel rows are announced but not present. The functions under test therefore
 * have to decide from the header fields and the length passed in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/dib_layout.h"

namespace {

std::vector<uint8_t> header(int32_t width, int32_t height, uint16_t bits, uint32_t used,
                            uint32_t compression = 0) {
  std::vector<uint8_t> h(40, 0);
  uint32_t size = 40;
  std::memcpy(&h[0], &size, 4);
  std::memcpy(&h[4], &width, 4);
  std::memcpy(&h[8], &height, 4);
  h[12] = 1;
  std::memcpy(&h[14], &bits, 2);
  std::memcpy(&h[16], &compression, 4);
  std::memcpy(&h[32], &used, 4);
  return h;
}

}  // namespace

// With used at 0 the table has 2^bits entries of 4 bytes: 8 bits give 40 + 256 * 4 = 1064. A
// non-zero used replaces that count, so 3 entries give 52.
TEST(DibLayout, PixelRowsFollowTheColourTable) {
  struct Case {
    uint16_t bits;
    uint32_t used;
    uint64_t offset;
  } cases[] = {
      {1, 0, 48},  {4, 0, 104}, {4, 6, 64},  {8, 0, 1064}, {8, 3, 52},
      {16, 0, 40}, {24, 0, 40}, {24, 5, 40}, {32, 0, 40},  // deeper pictures: no table
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> h = header(4, 4, c.bits, c.used);
    EXPECT_EQ(dib_bits_offset(read_dib_header(h.data())), c.offset) << c.bits << " " << c.used;
  }
}

TEST(DibLayout, APictureMustFitWhatHoldsIt) {
  // A 3 x 2 24-bit picture: rows of 12 bytes (9 padded to 4).
  std::vector<uint8_t> p = header(3, 2, 24, 0);
  EXPECT_TRUE(dib_fits(p.data(), 40 + 24));
  EXPECT_FALSE(dib_fits(p.data(), 40 + 23));
  std::vector<uint8_t> top_down = header(3, -2, 24, 0);
  EXPECT_TRUE(dib_fits(top_down.data(), 40 + 24));
  // The colour table case covers wrap-around: 0x40000000 entries of 4 bytes make 2^32, which is 0
  // in 32 bits.
  struct Case {
    const char* what;
    std::vector<uint8_t> picture;
    uint32_t available;
  } refused[] = {
      {"too short for its header", header(1, 1, 24, 0), 39},
      {"a colour table past the end", header(1, 1, 8, 0x40000000), 0x7FFFFFFF},
      {"compressed", header(1, 1, 8, 0, 1), 0x7FFFFFFF},
      {"no width", header(0, 1, 24, 0), 0x7FFFFFFF},
      {"no height", header(1, 0, 24, 0), 0x7FFFFFFF},
      {"odd depth", header(1, 1, 7, 0), 0x7FFFFFFF},
      {"rows past any size", header(0x7FFFFFFF, 0x7FFFFFFF, 32, 0), 0xFFFFFFFF},
  };
  for (const Case& c : refused) EXPECT_FALSE(dib_fits(c.picture.data(), c.available)) << c.what;
  EXPECT_FALSE(dib_fits(nullptr, 100));
}

TEST(DibLayout, EdgeColours) {
  EdgeColors e = edge_colors(0x00C08040);  // red 64, green 128, blue 192
  EXPECT_FALSE(e.system);
  // Half of each channel: 0xC0, 0x80 and 0x40 become 0x60, 0x40 and 0x20.
  EXPECT_EQ(e.shadow, 0x00604020u);
  EXPECT_EQ(e.light, 0x00FFFFFFu);
  EXPECT_TRUE(edge_colors(NO_COLOR_VALUE).system);
}
