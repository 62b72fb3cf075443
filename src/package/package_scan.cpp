#include "package/package_scan.h"

#include "base/byte_order.h"
#include "orvex/format.h"

static bool magic_at(const uint8_t* p) {
  for (int i = 0; i < 3; ++i)
    if (p[i] != orvex::MAGIC_HEAD[i] || p[3 + i] != orvex::MAGIC_TAIL[i]) return false;
  return true;
}

int32_t find_package_magic(const uint8_t* buffer, uint32_t window_length) {
  // Positions past window_length - 6 lie (partly) in the zero padding and
  // cannot hold the magic, which has no zero byte; they are not compared so
  // that no comparison reads past the buffer.
  for (uint32_t pos = 8; pos + orvex::MAGIC_SIZE <= window_length; ++pos)
    if (magic_at(buffer + pos)) return (int32_t)pos;
  return -1;
}

int32_t choose_background_variant(const uint8_t* pairs, uint32_t count, int32_t screen_width,
                                  int32_t screen_height) {
  int32_t chosen = -1;
  int32_t chosen_w = 0, chosen_h = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t w = read_i32(pairs + 8 * i);
    int32_t h = read_i32(pairs + 8 * i + 4);
    bool replace;
    if (w == screen_width && h == screen_height) {
      chosen = (int32_t)i;
      break;
    }
    if (chosen < 0) {
      replace = true;
    } else if (w < screen_width && h < screen_height) {
      replace = w > chosen_w && h > chosen_h;
    } else {
      replace =
          (w < chosen_w && h < chosen_h) || (chosen_w < screen_width && chosen_h < screen_height);
    }
    if (replace) {
      chosen = (int32_t)i;
      chosen_w = w;
      chosen_h = h;
    }
  }
  return chosen;
}
