// The background's vertical gradient and the 8 x 8 pattern that dithers it
// on deep displays (pure).
#pragma once
#include <stdint.h>

constexpr int DITHER_SIZE = 8;  // the brush is 8 x 8 pixels, one band 8 rows high
constexpr uint32_t DITHER_PIXEL_BYTES = DITHER_SIZE * DITHER_SIZE * 3;  // blue, green, red

// For each pixel of the brush, in its memory order (the first row is the
// bottom one), which of the band's eight colours it takes.
extern const uint8_t DITHER_PATTERN[DITHER_SIZE * DITHER_SIZE];

// The COLORREF of row `y` of a gradient from `top` (row 0) to `bottom`
// (row `height`): each channel moves with the square of the row, slowly at
// the top and faster towards the bottom. `top` when height is not positive.
uint32_t gradient_color(uint32_t top, uint32_t bottom, int32_t y, int32_t height);

// The brush pixels of the band that begins at row `band_top`: colour k is
// that of row band_top + 8k (at most `height`), spread by DITHER_PATTERN.
void dither_band(uint32_t top, uint32_t bottom, int32_t band_top, int32_t height,
                 uint8_t pixels[DITHER_PIXEL_BYTES]);
