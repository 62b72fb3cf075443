/*
 * Does the size arithmetic of a packed DIB, which is a header, a colour table and then rows.
 * dib_fits joins the other functions into the one check to make before drawing; the sums are
 * 64-bit so that large header values do not wrap.
 */
#include "render/dib_layout.h"

#include "base/byte_order.h"

namespace {

constexpr uint32_t BI_RGB_VALUE = 0;

}  // namespace

DibHeader read_dib_header(const uint8_t* p) {
  return {read_i32(p + 4), read_i32(p + 8), read_u16(p + 14), read_u32(p + 16), read_u32(p + 32)};
}

uint64_t dib_color_table_size(const DibHeader& h) {
  if (h.colors_used) return (uint64_t)h.colors_used * 4;
  if (h.bit_count == 1 || h.bit_count == 4 || h.bit_count == 8) return (uint64_t)4 << h.bit_count;
  return 0;
}

uint64_t dib_bits_offset(const DibHeader& h) {
  return DIB_HEADER_SIZE + (h.bit_count <= 8 ? dib_color_table_size(h) : 0);
}

uint64_t dib_image_size(const DibHeader& h) {
  // Widened before it is negated, since the lowest 32-bit value has no positive counterpart.
  uint64_t rows = h.height < 0 ? 0 - (uint64_t)(int64_t)h.height : (uint64_t)h.height;
  uint64_t width = h.width < 0 ? 0 : (uint64_t)h.width;
  // Five pixels of 24 bits are 120 bits, rounded up to four 32-bit units, or 16 bytes a row.
  return (width * h.bit_count + 31) / 32 * 4 * rows;
}

bool dib_fits(const uint8_t* picture, uint32_t available) {
  if (!picture || available < DIB_HEADER_SIZE) return false;
  if (read_u32(picture) < DIB_HEADER_SIZE) return false;
  DibHeader h = read_dib_header(picture);
  if (h.compression != BI_RGB_VALUE || h.width <= 0 || h.height == 0) return false;
  switch (h.bit_count) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  return dib_bits_offset(h) + dib_image_size(h) <= available;
}

EdgeColors edge_colors(uint32_t color) {
  if (color == NO_COLOR_VALUE) return {true, 0, 0};
  // The mask drops the bit that the shift carries in from the next channel: 0x00FF0180 becomes
  // 0x007F0040.
  return {false, (color >> 1) & 0x007F7F7F, 0x00FFFFFF};
}
