// How a picture of the package is drawn at the screen's DPI (pure): at its
// size scaled by dpi / 96, from its double-size variant when there is one
// and the screen is denser than 96 DPI (shrinking the larger picture keeps
// more detail than enlarging the smaller one).
#pragma once
#include <stdint.h>

struct PictureFit {
  bool use_double;        // draw the double-size variant
  int32_t width, height;  // on the screen
  // Drawn with a smoothing filter (HALFTONE): the drawn size is neither the
  // source's own nor a whole multiple of it (those keep their sharp pixels).
  bool smooth;
};

// `width` x `height`: the picture's own size, which sets the drawn size;
// `double_width` x `double_height`: its variant's (0 x 0: none).
PictureFit fit_picture(int32_t width, int32_t height, int32_t double_width, int32_t double_height,
                       int32_t dpi);
