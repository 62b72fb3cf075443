// Lengths for 96 DPI (the package's pixels) at another DPI (pure): scaled by
// dpi / 96 and rounded to the nearest pixel, halves away from zero, as
// dialog units are (MulDiv). A DPI of 0 or below counts as 96. In 32 bits:
// lengths beyond what a screen shows (MAX_SCALED_LENGTH) stay as they are,
// and DPIs above MAX_DPI count as MAX_DPI.
#pragma once
#include <stdint.h>

constexpr int32_t BASE_DPI = 96;
constexpr int32_t MAX_DPI = 1024;
constexpr int32_t MAX_SCALED_LENGTH = 1 << 20;

namespace dpi_detail {
inline int32_t rounded_ratio(int32_t length, int32_t numerator, int32_t denominator) {
  if (length > MAX_SCALED_LENGTH || length < -MAX_SCALED_LENGTH) return length;
  int32_t magnitude = length < 0 ? -length : length;
  int32_t result = (magnitude * numerator + denominator / 2) / denominator;
  return length < 0 ? -result : result;
}
inline int32_t bounded(int32_t dpi) { return dpi > MAX_DPI ? MAX_DPI : dpi; }
}  // namespace dpi_detail

inline int32_t scale_length(int32_t length, int32_t dpi) {
  if (dpi <= 0 || dpi == BASE_DPI) return length;
  return dpi_detail::rounded_ratio(length, dpi_detail::bounded(dpi), BASE_DPI);
}

// The other way: a length on the screen in the package's pixels.
inline int32_t unscale_length(int32_t length, int32_t dpi) {
  if (dpi <= 0 || dpi == BASE_DPI) return length;
  return dpi_detail::rounded_ratio(length, BASE_DPI, dpi_detail::bounded(dpi));
}
