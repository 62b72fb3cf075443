#include <gtest/gtest.h>

#include <cstdint>

#include "render/gradient.h"

namespace {

constexpr uint32_t BLUE = 0x00FF0000, BLACK = 0;

uint32_t blue(uint32_t color) { return (color >> 16) & 0xFF; }

}  // namespace

// Each channel follows a + y*y*(b - a) / (H*H), truncated toward zero.
TEST(Gradient, QuadraticFromTopToBottom) {
  struct Case {
    uint32_t top, bottom;
    int32_t y, height;
    uint32_t expected;
  } cases[] = {
      {BLUE, BLACK, 0, 768, BLUE},
      {BLUE, BLACK, 384, 768, 192u << 16},  // a quarter of the way, not half
      {BLUE, BLACK, 767, 768, 1u << 16},
      {BLUE, BLACK, 768, 768, BLACK},
      {0x000000FF, 0x00FF0000, 384, 768, 0x003F00C0},    // red falls, blue rises, each truncated
      {0x00204060, 0x00204060, 500, 768, 0x00204060},    // one colour: uniform
      {0x00000000, 0x0000FF00, 4000, 4320, 0x0000DA00},  // y*y*255 beyond 32 bits
      {0x00123456, 0x00FFFFFF, 0, 0, 0x00123456},        // no height: the top colour
      {0xFF000000 | BLUE, BLACK, 0, 768, BLUE},          // the top byte is no colour
  };
  for (const Case& c : cases)
    EXPECT_EQ(gradient_color(c.top, c.bottom, c.y, c.height), c.expected)
        << std::hex << c.top << " " << c.bottom << std::dec << " row " << c.y << " of " << c.height;
}

TEST(Gradient, EachBandMixesEightRowsEightApart) {
  int count[DITHER_SIZE] = {};
  for (uint8_t index : DITHER_PATTERN) ++count[index];
  for (int k = 0; k < DITHER_SIZE; ++k) EXPECT_EQ(count[k], DITHER_SIZE) << k;

  struct Case {
    int32_t band_top, height;
  } cases[] = {{0, 768}, {384, 768}, {760, 768}, {16, 20}};
  for (const Case& c : cases) {
    uint8_t pixels[DITHER_PIXEL_BYTES];
    dither_band(BLUE, BLACK, c.band_top, c.height, pixels);
    for (int j = 0; j < DITHER_SIZE * DITHER_SIZE; ++j) {
      int32_t row = c.band_top + DITHER_SIZE * DITHER_PATTERN[j];
      if (row > c.height) row = c.height;  // the last rows take the bottom colour
      uint32_t expected = gradient_color(BLUE, BLACK, row, c.height);
      EXPECT_EQ(pixels[3 * j], blue(expected)) << "band " << c.band_top << " pixel " << j;
      EXPECT_EQ(pixels[3 * j + 1], 0);
      EXPECT_EQ(pixels[3 * j + 2], 0);
    }
  }
}
