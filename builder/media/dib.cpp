/*
 * Turns the bytes of a PNG or BMP file into one kind of bitmap: 24 bits per pixel, bottom-up,
 * behind a 40-byte header. The signature picks the decoder, and both decoders give top-down RGBA
 * rows without padding, which dib_from_rgba then flips and blends onto the matte. bitmap_file only
 * puts a file header in front of the result. Failures come back as false with a text, and the
 * caller's Dib is written only on success.
 */
#include "media/dib.h"

#include <spng.h>

#include <memory>

#include "writer/package_writer.h"

namespace orvex::build {

using writer::put_u16;
using writer::put_u32;

namespace {

// Pictures bigger than this make no sense in a wizard and would only risk
// huge allocations from a damaged header.
constexpr int MAX_SIDE = 16384;

uint32_t u32le(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint16_t u16le(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

bool decode_png(const std::vector<uint8_t>& file, std::vector<uint8_t>* rgba, int* w, int* h,
                std::string* error) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) {
    *error = "out of memory";
    return false;
  }
  // Set before the header is read, so an oversized picture fails there and rgba is never sized
  // from it.
  spng_set_image_limits(ctx.get(), MAX_SIDE, MAX_SIDE);
  spng_set_png_buffer(ctx.get(), file.data(), file.size());
  spng_ihdr ihdr;
  int rc = spng_get_ihdr(ctx.get(), &ihdr);
  size_t size = 0;
  // Each step runs only if the one before gave 0, so rc keeps the first error for the message
  // below.
  if (rc == 0) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  if (rc == 0) {
    rgba->resize(size);
    // SPNG_DECODE_TRNS applies the file's transparency chunk, so pictures without an alpha channel
    // can still have transparent pixels.
    rc = spng_decode_image(ctx.get(), rgba->data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  }
  if (rc != 0) {
    *error = std::string("not a readable PNG file (") + spng_strerror(rc) + ")";
    return false;
  }
  *w = (int)ihdr.width;
  *h = (int)ihdr.height;
  return true;
}

// Uncompressed BMP with 1, 4, 8, 24 or 32 bits per pixel (BI_RGB, or
// BI_BITFIELDS with the usual masks for 32 bits).
bool decode_bmp(const std::vector<uint8_t>& f, std::vector<uint8_t>* rgba, int* w, int* h,
                std::string* error) {
  auto bad = [&](const char* why) {
    *error = std::string("not a usable BMP file: ") + why;
    return false;
  };
  // 14 bytes of file header and 40 of info header; the reads at fixed offsets below rely on this.
  if (f.size() < 54) return bad("too short");
  uint32_t bits_offset = u32le(&f[10]);
  uint32_t header_size = u32le(&f[14]);
  if (header_size < 40 || 14 + (uint64_t)header_size > f.size()) return bad("unknown header");
  int32_t width = (int32_t)u32le(&f[18]);
  int32_t height = (int32_t)u32le(&f[22]);
  uint16_t bpp = u16le(&f[28]);
  uint32_t compression = u32le(&f[30]);
  uint32_t colors = u32le(&f[46]);
  // A negative height marks rows stored top to bottom; otherwise the bottom row comes first in the
  // file.
  bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return bad("bad size");
  if (compression != 0 && !(compression == 3 && bpp == 32))
    return bad("compressed bitmaps are not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return bad("unsupported bits per pixel");
  std::vector<uint8_t> palette;
  if (bpp <= 8) {
    // A count of 0 means the full table for the depth, such as 16 entries for 4 bits.
    uint32_t n = colors ? colors : (1u << bpp);
    if (n > 256) return bad("bad colour count");
    uint64_t at = 14 + (uint64_t)header_size;
    if (at + 4ull * n > f.size()) return bad("colour table runs past the end");
    palette.assign(f.begin() + at, f.begin() + at + 4 * n);
  }
  // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  uint64_t stride = ((uint64_t)width * bpp + 31) / 32 * 4;
  if (bits_offset + stride * height > f.size()) return bad("pixels run past the end");
  // Filled with 255 so that alpha is opaque: the loop writes only the colours, and the fourth byte
  // of 32-bit pixels is ignored.
  rgba->assign((size_t)width * height * 4, 255);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &f[bits_offset + stride * (top_down ? y : height - 1 - y)];
    uint8_t* out = &(*rgba)[(size_t)y * width * 4];
    for (int x = 0; x < width; ++x, out += 4) {
      uint8_t b, g, r;
      if (bpp >= 24) {
        const uint8_t* p = row + x * (bpp / 8);
        b = p[0], g = p[1], r = p[2];
      } else {
        int per_byte = 8 / bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        int shift = (per_byte - 1 - x % per_byte) * bpp;
        uint32_t index = (row[x / per_byte] >> shift) & ((1u << bpp) - 1);
        // The file's table may hold fewer colours than the index bits can express.
        if (4 * index + 3 >= palette.size()) return bad("colour index outside the table");
        b = palette[4 * index], g = palette[4 * index + 1], r = palette[4 * index + 2];
      }
      out[0] = r, out[1] = g, out[2] = b;
    }
  }
  *w = width;
  *h = height;
  return true;
}

}  // namespace

Dib dib_from_rgba(const uint8_t* rgba, int width, int height, uint32_t matte) {
  Dib d;
  d.width = width;
  d.height = height;
  uint32_t stride = ((uint32_t)width * 3 + 3) & ~3u;
  auto& b = d.bytes;
  put_u32(b, 40);
  put_u32(b, (uint32_t)width);
  put_u32(b, (uint32_t)height);  // positive: bottom-up
  put_u16(b, 1);
  put_u16(b, 24);
  put_u32(b, 0);  // BI_RGB
  put_u32(b, stride * (uint32_t)height);
  put_u32(b, 2835);  // 72 dpi
  put_u32(b, 2835);
  put_u32(b, 0);
  put_u32(b, 0);
  // A COLORREF keeps red in the lowest byte.
  uint8_t mr = matte & 0xFF, mg = (matte >> 8) & 0xFF, mb = (matte >> 16) & 0xFF;
  if (matte == 0xFFFFFFFF) mr = mg = mb = 0xFF;
  size_t base = b.size();
  b.resize(base + (size_t)stride * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + (size_t)(height - 1 - y) * width * 4;
    uint8_t* out = &b[base + (size_t)y * stride];
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      unsigned a = in[3];
      auto mix = [a](unsigned c, unsigned m) {
        // Weighted mean, with 127 added to round to the nearest value: colour 11 over matte 0 at
        // alpha 128 is 1408 / 255 = 5.52 and gives 6.
        return (uint8_t)((c * a + m * (255 - a) + 127) / 255);
      };
      out[0] = mix(in[2], mb);
      out[1] = mix(in[1], mg);
      out[2] = mix(in[0], mr);
    }
  }
  return d;
}

bool decode_picture(const std::vector<uint8_t>& file, uint32_t matte, Dib* out,
                    std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  static const uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bool ok;
  if (file.size() >= 8 && std::equal(png_sig, png_sig + 8, file.begin()))
    ok = decode_png(file, &rgba, &w, &h, error);
  else if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M')
    ok = decode_bmp(file, &rgba, &w, &h, error);
  else {
    *error = "is neither a PNG nor a BMP file";
    ok = false;
  }
  if (!ok) return false;
  *out = dib_from_rgba(rgba.data(), w, h, matte);
  return true;
}

std::vector<uint8_t> bitmap_file(const Dib& dib) {
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  put_u32(b, (uint32_t)(14 + dib.bytes.size()));
  put_u32(b, 0);
  // The pixels start right after the two headers, since this DIB has no colour table.
  put_u32(b, 14 + 40);
  b.insert(b.end(), dib.bytes.begin(), dib.bytes.end());
  return b;
}

}  // namespace orvex::build
