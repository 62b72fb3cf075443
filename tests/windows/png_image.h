// Reads the screenshots the UI driver writes: 8-bit RGB PNG files whose rows
// carry no filter.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top-down, R, G, B
  // The pixel as a COLORREF (0x00BBGGRR).
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[3 * ((size_t)y * width + x)];
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
};

// False with a reason when the file is not such a PNG.
bool read_driver_png(const std::string& path, RgbImage* image, std::string* why);

// The smallest box that holds every pixel of `area` that `match` takes.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < 0; }
};

template <typename Image, typename Match>
Box find(const Image& image, RECT area, Match match) {
  Box b;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (match(image.at(x, y))) {
        b.left = x < b.left ? x : b.left;
        b.top = y < b.top ? y : b.top;
        b.right = x > b.right ? x : b.right;
        b.bottom = y > b.bottom ? y : b.bottom;
      }
  return b;
}
