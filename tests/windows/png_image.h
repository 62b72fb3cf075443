// Reads the screenshots the UI driver writes: 8-bit RGB PNG files whose rows
// carry no filter.
#pragma once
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
