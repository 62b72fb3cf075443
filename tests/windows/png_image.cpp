/*
 * Decodes 8-bit RGB PNG files with unfiltered rows into plain pixel bytes. The whole file is
 * loaded, then its chunks are walked to take the size from IHDR and to join the IDAT data, which
 * zlib inflates as one stream. Chunk checksums are not compared. Use the image only when the
 * result is true, since a failure can come after its size is set.
 */
#include "png_image.h"

#include <windows.h>
#include <zlib.h>

namespace {

uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

bool read_whole(const std::string& path, std::vector<uint8_t>* bytes) {
  HANDLE f =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(f, nullptr), got = 0;
  bytes->resize(size);
  bool ok = ReadFile(f, bytes->data(), size, &got, nullptr) && got == size;
  CloseHandle(f);
  return ok;
}

}  // namespace

bool read_driver_png(const std::string& path, RgbImage* image, std::string* why) {
  std::vector<uint8_t> f;
  if (!read_whole(path, &f)) return *why = "cannot read " + path, false;
  // 33 bytes are the 8-byte signature and a whole IHDR chunk, 12 bytes of framing around 13 of
  // data.
  if (f.size() < 33 || std::string(f.begin() + 1, f.begin() + 4) != "PNG")
    return *why = "not a PNG", false;
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 12 <= f.size();) {
    uint32_t length = be32(&f[at]);
    std::string type(f.begin() + at + 4, f.begin() + at + 8);
    if (at + 12 + length > f.size()) return *why = "a chunk runs past the end", false;
    const uint8_t* body = &f[at + 8];
    if (type == "IHDR") {
      image->width = (int)be32(body);
      image->height = (int)be32(body + 4);
      if (body[8] != 8 || body[9] != 2) return *why = "not 8-bit RGB", false;
    }
    if (type == "IDAT") packed.insert(packed.end(), body, body + length);
    at += 12 + length;
  }
  // A row is one filter byte and three bytes per pixel, so a width of 2 gives 7.
  size_t stride = 1 + 3 * (size_t)image->width;
  std::vector<uint8_t> raw(stride * image->height);
  uLongf size = (uLongf)raw.size();
  if (uncompress(raw.data(), &size, packed.data(), (uLong)packed.size()) != Z_OK ||
      size != raw.size())
    return *why = "the pixels do not decompress", false;
  image->rgb.clear();
  for (int y = 0; y < image->height; ++y) {
    if (raw[y * stride] != 0) return *why = "a row with a filter", false;
    image->rgb.insert(image->rgb.end(), raw.begin() + y * stride + 1,
                      raw.begin() + (y + 1) * stride);
  }
  return true;
}
