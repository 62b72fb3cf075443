// Pictures for the package: PNG or BMP files turned into 24-bit bottom-up
// device-independent bitmaps (BITMAPINFOHEADER, no colour table, rows padded
// to four bytes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvex::build {

struct Dib {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;  // header and pixels
};

// Decodes a PNG or BMP file (by its signature). Transparent pixels are
// mixed with `matte` (a COLORREF). False with a reason on any problem.
bool decode_picture(const std::vector<uint8_t>& file, uint32_t matte, Dib* out, std::string* error);

// A 24-bit DIB from top-down RGBA pixels.
Dib dib_from_rgba(const uint8_t* rgba, int width, int height, uint32_t matte);

// The DIB as a .bmp file (14-byte file header in front).
std::vector<uint8_t> bitmap_file(const Dib& dib);

}  // namespace orvex::build
