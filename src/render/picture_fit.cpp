/*
 * Scales a picture's own size by the DPI, then compares the result with the source that will be
 * drawn, single or double, to decide on smoothing.
 */
#include "render/picture_fit.h"

#include "base/dpi_scale.h"

namespace {

// A whole multiple of the source in both directions, by the same factor.
bool whole_multiple(int32_t drawn_w, int32_t drawn_h, int32_t source_w, int32_t source_h) {
  // From 100 wide, 200 passes and 150 does not; the height must then grow by the same factor.
  if (source_w <= 0 || source_h <= 0 || drawn_w < source_w || drawn_w % source_w != 0) return false;
  return (int64_t)drawn_h == (int64_t)source_h * (drawn_w / source_w);
}

}  // namespace

PictureFit fit_picture(int32_t width, int32_t height, int32_t double_width, int32_t double_height,
                       int32_t dpi) {
  PictureFit f;
  f.use_double = double_width > 0 && double_height > 0 && dpi > BASE_DPI;
  f.width = scale_length(width, dpi);
  f.height = scale_length(height, dpi);
  f.smooth = f.use_double ? !whole_multiple(f.width, f.height, double_width, double_height)
                          : !whole_multiple(f.width, f.height, width, height);
  return f;
}
