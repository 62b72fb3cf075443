// A memory surface for drawing tests.
#pragma once
#include <windows.h>

#include <cstring>
#include <vector>

#include "render/bitmaps.h"

// A 24-bit memory surface of its own, white at the start.
struct Surface {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Surface(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    fill_solid_rect(dc, 0, 0, width, height, RGB(255, 255, 255));
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

// A 24-bit picture, every pixel `color`, the top row `top`; bottom-up, or
// top-down when `height` is negative.
inline std::vector<uint8_t> picture(int width, int height, COLORREF color, COLORREF top) {
  int rows = height < 0 ? -height : height;
  int row = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> p(40 + row * rows, 0);
  BITMAPINFOHEADER h = {40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(p.data(), &h, 40);
  int top_row = height < 0 ? 0 : rows - 1;  // bottom-up: the last row is the top one
  for (int y = 0; y < rows; ++y) {
    COLORREF c = y == top_row ? top : color;
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &p[40 + y * row + 3 * x];
      px[0] = GetBValue(c);
      px[1] = GetGValue(c);
      px[2] = GetRValue(c);
    }
  }
  return p;
}
