/*
 * Computes the colours of a vertical gradient. gradient_color works out one row, channel by
 * channel, and dither_band calls it for eight rows and spreads the results over a brush through
 * DITHER_PATTERN.
 */
#include "render/gradient.h"

const uint8_t DITHER_PATTERN[DITHER_SIZE * DITHER_SIZE] = {
    0, 3, 1, 4, 2, 5, 3, 6,  //
    7, 4, 6, 3, 5, 2, 4, 1,  //
    2, 5, 3, 6, 4, 7, 5, 0,  //
    1, 6, 0, 5, 7, 4, 6, 3,  //
    4, 7, 5, 0, 6, 1, 7, 2,  //
    3, 0, 2, 7, 1, 6, 0, 5,  //
    6, 1, 7, 2, 0, 3, 1, 4,  //
    5, 2, 4, 1, 3, 0, 2, 7,  //
};

namespace {

// 64-bit: y * y * 255 leaves 32 bits on screens taller than 2900 rows.
uint32_t channel(uint32_t top, uint32_t bottom, int shift, int64_t y2, int64_t h2) {
  int64_t a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
  // For rows from 0 to height the result stays between a and b, so it needs no clamp. From 0 to
  // 200, the middle row gets 50.
  return (uint32_t)(a + y2 * (b - a) / h2) << shift;
}

}  // namespace

uint32_t gradient_color(uint32_t top, uint32_t bottom, int32_t y, int32_t height) {
  if (height <= 0) return top & 0x00FFFFFF;
  int64_t y2 = (int64_t)y * y, h2 = (int64_t)height * height;
  return channel(top, bottom, 0, y2, h2) | channel(top, bottom, 8, y2, h2) |
         channel(top, bottom, 16, y2, h2);
}

void dither_band(uint32_t top, uint32_t bottom, int32_t band_top, int32_t height,
                 uint8_t pixels[DITHER_PIXEL_BYTES]) {
  uint32_t colors[DITHER_SIZE];
  for (int k = 0; k < DITHER_SIZE; ++k) {
    int64_t row = (int64_t)band_top + DITHER_SIZE * k;
    // In a height of 40 the first band samples rows 0, 8, 16, 24 and 32, then 40 three times.
    colors[k] = gradient_color(top, bottom, row < height ? (int32_t)row : height, height);
  }
  for (int j = 0; j < DITHER_SIZE * DITHER_SIZE; ++j) {
    uint32_t c = colors[DITHER_PATTERN[j]];
    // A COLORREF keeps red in its low byte, while the DIB wants blue first. Rows of 24 bytes need
    // no padding.
    pixels[3 * j] = (uint8_t)(c >> 16);
    pixels[3 * j + 1] = (uint8_t)(c >> 8);
    pixels[3 * j + 2] = (uint8_t)c;
  }
}
