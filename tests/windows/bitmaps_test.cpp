/*
 * Draws small two-colour pictures and etched lines onto a white memory surface with draw_picture,
 * then compares single pixels just inside and just outside the expected edges. Scaled drawing
 * takes two steps: fit_picture works out the size, and its result is handed to draw_picture, where
 * a null fit means pixel for pixel. The last test builds palettes from packed bitmaps and needs
 * the real screen's device context, because the answer depends on the display's colour depth.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/bitmaps.h"
#include "render/dib_layout.h"
#include "surface_support.h"

TEST(DrawPicture, UnscaledWithASunkenFrameAlongTheDestination) {
  Surface s(40, 30);
  std::vector<uint8_t> p = picture(4, 3, RGB(10, 200, 30), RGB(200, 10, 30));
  RECT destination = {5, 5, 15, 12};  // larger than the picture
  draw_picture(nullptr, s.dc, p.data(), nullptr, &destination, nullptr, RGB(64, 128, 192), false);
  EXPECT_EQ(s.at(6, 5), RGB(200, 10, 30)) << "the top row of the picture, at the top";
  EXPECT_EQ(s.at(8, 7), RGB(10, 200, 30));
  // The 4 x 3 picture covers x 5 to 8 and y 5 to 7, so x 9 and y 8 are the first pixels past it
  // and keep the surface's white.
  EXPECT_EQ(s.at(9, 7), RGB(255, 255, 255)) << "not scaled to the destination";
  EXPECT_EQ(s.at(6, 8), RGB(255, 255, 255));
  draw_picture(nullptr, s.dc, p.data(), nullptr, &destination, nullptr, RGB(64, 128, 192), true);
  // The shadow is half of each channel of the colour passed in: (64, 128, 192) gives (32, 64, 96).
  const COLORREF shadow = RGB(32, 64, 96), light = RGB(255, 255, 255);
  EXPECT_EQ(s.at(6, 6), RGB(10, 200, 30)) << "the frame is drawn over the edge pixels only";
  EXPECT_EQ(s.at(8, 5), shadow);
  // This pixel lies below the picture's three rows, so it shows that the frame follows the
  // destination and not the picture. Right and bottom are exclusive: the light edges fall on x 14
  // and y 11.
  EXPECT_EQ(s.at(5, 8), shadow);
  EXPECT_EQ(s.at(8, 11), light);
  EXPECT_EQ(s.at(14, 8), light);
  EXPECT_EQ(s.at(15, 8), RGB(255, 255, 255)) << "the frame stays inside the destination";
}

// At the screen's size: twice as large, each pixel doubled; at one and a
// half times, smoothed across the larger area.
TEST(DrawPicture, AtTheSizeTheScreenAsksFor) {
  Surface s(40, 30);
  std::vector<uint8_t> p = picture(4, 3, RGB(10, 200, 30), RGB(200, 10, 30));
  RECT destination = {2, 2, 10, 8};
  // 192 is twice 96, so 4 x 3 becomes 8 x 6, which is exactly the destination's size.
  PictureFit twice = fit_picture(4, 3, 0, 0, 192);
  draw_picture(nullptr, s.dc, p.data(), &twice, &destination, nullptr, RGB(64, 128, 192), false);
  for (int x = 2; x < 10; ++x) {
    EXPECT_EQ(s.at(x, 2), RGB(200, 10, 30)) << x;
    EXPECT_EQ(s.at(x, 3), RGB(200, 10, 30)) << "the top row, doubled: " << x;
    EXPECT_EQ(s.at(x, 7), RGB(10, 200, 30)) << x;
  }
  EXPECT_EQ(s.at(10, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.at(5, 8), RGB(255, 255, 255));

  RECT other = {20, 10, 26, 15};
  // 144 is one and a half times 96: the width is 6, and the height of 4.5 comes out as 5.
  PictureFit half_again = fit_picture(4, 3, 0, 0, 144);
  ASSERT_TRUE(half_again.smooth);
  draw_picture(nullptr, s.dc, p.data(), &half_again, &other, nullptr, RGB(64, 128, 192), false);
  EXPECT_EQ(s.at(25, 14), RGB(10, 200, 30)) << "6 x 5 pixels";
  EXPECT_EQ(s.at(26, 14), RGB(255, 255, 255));
  EXPECT_EQ(s.at(25, 15), RGB(255, 255, 255));
  // Smoothing mixes neighbouring colours here, so the test asks just that something was drawn.
  EXPECT_NE(s.at(23, 10), RGB(255, 255, 255));
}

TEST(DrawPicture, EtchedLines) {
  Surface s(40, 30);
  const COLORREF color = RGB(100, 50, 200);
  const COLORREF shadow = RGB(50, 25, 100), light = RGB(255, 255, 255);
  RECT vertical = {20, 2, 22, 20};
  draw_picture(nullptr, s.dc, nullptr, nullptr, nullptr, &vertical, color, false);
  EXPECT_EQ(s.at(20, 10), shadow);
  EXPECT_EQ(s.at(21, 10), light);
  RECT horizontal = {0, 25, 40, 27};
  draw_picture(nullptr, s.dc, nullptr, nullptr, nullptr, &horizontal, color, false);
  EXPECT_EQ(s.at(10, 25), shadow);
  EXPECT_EQ(s.at(10, 26), light);
  RECT system = {0, 0, 10, 2};
  draw_picture(nullptr, s.dc, nullptr, nullptr, nullptr, &system, NO_COLOR_VALUE, false);
  // Without a colour the system's button shadow is used, compared after GetNearestColor because
  // the surface may not hold it exactly.
  EXPECT_EQ(s.at(5, 0), GetNearestColor(s.dc, GetSysColor(COLOR_BTNSHADOW)));
}

TEST(DrawPicture, PalettesOnlyForDisplaysOf256Colours) {
  HDC screen = GetDC(nullptr);
  std::vector<uint8_t> deep = picture(2, 2, RGB(1, 2, 3), RGB(1, 2, 3));
  if (GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) > 8)
    EXPECT_EQ(choose_palette(screen, deep.data()), nullptr);
  // An 8-bit picture's own palette: its colours, the static ones marked.
  std::vector<uint8_t> p(40 + 1024 + 4, 0);
  BITMAPINFOHEADER h = {40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  std::memcpy(p.data(), &h, 40);
  // Colour table entries are stored blue, green, red, reserved, so the red of entry 1 is at 40 + 4
  // + 2 = 46.
  p[40 + 4 + 2] = 0x80;  // entry 1: red 0x80
  HPALETTE palette = create_dib_palette(screen, p.data());
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY entries[256];
  // The palette has 256 entries although the header declares two colours.
  ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
  EXPECT_EQ(entries[1].peRed, 0x80);
  EXPECT_EQ(entries[1].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(entries[100].peRed, 0) << "past the picture's two colours: black";
  EXPECT_EQ(entries[100].peFlags, 0);
  DeleteObject(palette);
  EXPECT_EQ(create_dib_palette(screen, deep.data()), nullptr) << "a 24-bit picture has none";
  ReleaseDC(nullptr, screen);
}
