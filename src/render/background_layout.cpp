/*
 * Turns package chunks into a BackgroundLayers and works out where a picture goes.
 * read_background_layers starts from zeros and adds the picture and the title only when their
 * bytes pass the checks, so a null pointer marks what is left out. Those pointers lead into the
 * caller's chunks, which must outlive the result.
 */
#include "render/background_layout.h"

#include "base/byte_order.h"
#include "orvex/format.h"
#include "render/dib_layout.h"

using namespace orvex;

namespace {

// The DIB after the bitmap file header, when its rows, and its colour
// table wherever that lies, are inside the chunk.
const uint8_t* picture_dib(ChunkBytes chunk) {
  if (!chunk.data || chunk.size <= BITMAP_FILE_HEADER_SIZE) return nullptr;
  const uint8_t* dib = chunk.data + BITMAP_FILE_HEADER_SIZE;
  uint32_t available = chunk.size - BITMAP_FILE_HEADER_SIZE;
  if (!dib_fits(dib, available)) return nullptr;
  DibHeader h = read_dib_header(dib);
  // dib_fits counts a colour table only up to 8 bits per pixel, while dib_bits steps over one at
  // any depth. A 24-bit picture with colors_used 256 therefore needs 1024 bytes more here.
  if (DIB_HEADER_SIZE + dib_color_table_size(h) + dib_image_size(h) > available) return nullptr;
  return dib;
}

uint32_t text_length(ChunkBytes text) {
  uint32_t n = 0;
  while (n < text.size && text.data[n]) ++n;
  return n;
}

}  // namespace

BackgroundLayers read_background_layers(const SetupHeader& header, ChunkBytes picture,
                                        ChunkBytes text, ChunkBytes style) {
  BackgroundLayers l = {};
  l.flags = header.flags;
  l.color_top = header.background_color_top;
  l.color_bottom = header.background_color_bottom;
  l.picture = picture_dib(picture);
  if (!text.data || !style.data || style.size < TEXT_STYLE_SIZE) return l;
  l.text_length = text_length(text);
  if (l.text_length) l.text = (const char*)text.data;
  l.style.shadow_color = read_u32(style.data + TEXT_STYLE_OFFSET_SHADOW_COLOR);
  l.style.text_color = read_u32(style.data + TEXT_STYLE_OFFSET_TEXT_COLOR);
  l.style.align_right = read_u32(style.data + TEXT_STYLE_OFFSET_ALIGN_RIGHT);
  l.style.font = read_header_font(style.data + TEXT_STYLE_OFFSET_FONT);
  return l;
}

Position place_picture(uint32_t flags, const Area& client, int32_t width, int32_t height) {
  int64_t x = client.left, y = client.top;
  // The edge bits are tested after centring and overwrite it. A picture larger than the area
  // starts outside it: 800 wide in 600 gives -100.
  if (flags & HDR_PICTURE_HCENTER) x = ((int64_t)client.right - width - client.left) / 2;
  if (flags & HDR_PICTURE_RIGHT) x = (int64_t)client.right - width;
  if (flags & HDR_PICTURE_VCENTER) y = ((int64_t)client.bottom - client.top - height) / 2;
  if (flags & HDR_PICTURE_BOTTOM) y = (int64_t)client.bottom - height;
  return {(int32_t)x, (int32_t)y};
}
