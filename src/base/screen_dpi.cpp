/*
 * Reads the screen's vertical DPI from a device context and scales lengths by the value kept in
 * base_state.
 */
#include "base/screen_dpi.h"

#include "base/base_state.h"
#include "base/dpi_scale.h"

int32_t read_screen_dpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : BASE_DPI;
}

int32_t to_screen(int32_t length) { return scale_length(length, base_state.screen_dpi); }
