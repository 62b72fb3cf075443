#include <gtest/gtest.h>

#include "base/dpi_scale.h"
#include "render/picture_fit.h"

// Lengths round to the nearest pixel as MulDiv rounds them (halves away
// from zero), both ways; nothing overflows.
TEST(DpiScale, LengthsRoundAsDialogUnitsDo) {
  struct Case {
    int32_t length, dpi, scaled;
  } cases[] = {
      {497, 96, 497},          {497, 144, 746}, {497, 192, 994}, {164, 120, 205}, {-11, 144, -17},
      {-11, 120, -14},         {1, 120, 1},     {0, 192, 0},     {46, 0, 46},     {46, -5, 46},
      {300, 5000, 3200},        // DPIs beyond 1024 count as 1024
      {1 << 21, 192, 1 << 21},  // far beyond a screen: as given
  };
  for (const Case& c : cases)
    EXPECT_EQ(scale_length(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
  EXPECT_EQ(unscale_length(2048, 192), 1024);
  EXPECT_EQ(unscale_length(1366, 144), 911);
  EXPECT_EQ(unscale_length(1024, 96), 1024);
}

// The double-size variant is taken above 96 DPI; pictures are smoothed
// unless drawn at a whole multiple of the source's size.
TEST(PictureFit, TheVariantAndTheFilterByTheDpi) {
  struct Case {
    int32_t width, height, double_width, double_height, dpi;
    PictureFit fit;
  } cases[] = {
      {48, 48, 0, 0, 96, {false, 48, 48, false}},
      {48, 48, 0, 0, 192, {false, 96, 96, false}},  // pixels doubled, sharp
      {48, 48, 0, 0, 144, {false, 72, 72, true}},
      {164, 314, 0, 0, 120, {false, 205, 393, true}},
      {48, 48, 96, 96, 96, {false, 48, 48, false}},  // the variant is for denser screens
      {48, 48, 96, 96, 120, {true, 60, 60, true}},
      {48, 48, 96, 96, 144, {true, 72, 72, true}},
      {48, 48, 96, 96, 192, {true, 96, 96, false}},
      {48, 48, 96, 96, 384, {true, 192, 192, false}},
      {48, 48, 100, 90, 192, {true, 96, 96, true}},  // a variant not of twice the size
      {3, 2, 0, 0, 144, {false, 5, 3, true}},
  };
  for (const Case& c : cases) {
    PictureFit f = fit_picture(c.width, c.height, c.double_width, c.double_height, c.dpi);
    EXPECT_EQ(f.use_double, c.fit.use_double) << c.width << " " << c.double_width << " " << c.dpi;
    EXPECT_EQ(f.width, c.fit.width) << c.width << " at " << c.dpi;
    EXPECT_EQ(f.height, c.fit.height) << c.height << " at " << c.dpi;
    EXPECT_EQ(f.smooth, c.fit.smooth) << c.width << " " << c.double_width << " " << c.dpi;
  }
}
