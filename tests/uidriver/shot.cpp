// Photographs part of the screen and writes it as a PNG (8-bit RGB, zlib).
#include <zlib.h>

#include "driver.h"

namespace {

// Puts the highest byte first, as PNG stores its integers: 0x01020304 is appended as the bytes 01
// 02 03 04, whatever order the machine itself uses.
void put32(std::string* out, uint32_t v) {
  char b[4] = {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
  out->append(b, 4);
}

// The length counts the body alone, while the CRC covers the four type letters and the body. That
// is why both are joined in `typed`, which is written and summed as one piece.
void chunk(std::string* out, const char* type, const std::string& body) {
  put32(out, (uint32_t)body.size());
  std::string typed = std::string(type, 4) + body;
  out->append(typed);
  put32(out, (uint32_t)crc32(0, (const Bytef*)typed.data(), (uInt)typed.size()));
}

// Rows top-down, 3 bytes per pixel (R, G, B).
bool encode_png(int width, int height, const std::vector<unsigned char>& rgb, std::string* png) {
  std::vector<unsigned char> raw;
  raw.reserve((size_t)height * (1 + 3 * (size_t)width));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const unsigned char* row = rgb.data() + (size_t)y * 3 * width;
    raw.insert(raw.end(), row, row + 3 * (size_t)width);
  }
  // compress2 reads packed_size as the room it may fill and leaves in it the bytes it used, so
  // IDAT is cut to packed_size and not to packed.size().
  uLongf packed_size = compressBound((uLong)raw.size());
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), (uLong)raw.size(), 6) != Z_OK)
    return false;
  *png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(&header, (uint32_t)width);
  put32(&header, (uint32_t)height);
  // The length 5 must be given: taken as a plain C string, the literal would end at its first zero
  // byte and the header would be short of its 13 bytes.
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", std::string((const char*)packed.data(), packed_size));
  chunk(png, "IEND", "");
  return true;
}

// The pixels of `area`, rows top-down in R, G, B order.
bool grab(const RECT& area, std::vector<unsigned char>* rgb) {
  int width = area.right - area.left, height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (memory && bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    // GDI may still hold the copy in its batch; the pixels are read straight from memory below, so
    // the batch has to be carried out first.
    GdiFlush();
    SelectObject(memory, old);
    if (ok) {
      // Each row of the bitmap is padded to a multiple of four bytes: 5 pixels take 15 bytes and
      // the stride is 16. The output rows are not padded.
      size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
      rgb->resize((size_t)width * height * 3);
      for (int y = 0; y < height; ++y) {
        const unsigned char* in = (const unsigned char*)bits + y * stride;
        unsigned char* out = rgb->data() + (size_t)y * width * 3;
        for (int x = 0; x < width; ++x) {
          // The bitmap holds blue, green, red; the first and third bytes change places.
          out[3 * x] = in[3 * x + 2];
          out[3 * x + 1] = in[3 * x + 1];
          out[3 * x + 2] = in[3 * x];
        }
      }
    }
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace

bool shoot(const RECT& window_area, const char* path, std::string* why) {
  RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  RECT area;
  if (!IntersectRect(&area, &window_area, &screen)) {
    *why = "the window is off the screen";
    return false;
  }
  // What the program drew reaches the screen a little later: photograph
  // until two pictures in a row agree (an animation never does).
  std::vector<unsigned char> picture, previous;
  if (!grab(area, &picture)) {
    *why = "the screen could not be read";
    return false;
  }
  // `previous` starts empty, so a second picture is always taken. After 40 rounds, about a second
  // of sleep, the last picture is used even if the screen still changes.
  for (int i = 0; i < 40 && picture != previous; ++i) {
    Sleep(25);
    previous.swap(picture);
    if (!grab(area, &picture)) {
      *why = "the screen could not be read";
      return false;
    }
  }
  std::string png;
  if (!encode_png(area.right - area.left, area.bottom - area.top, picture, &png)) {
    *why = "the picture could not be compressed";
    return false;
  }
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = std::string("cannot write ") + path;
    return false;
  }
  // A write that succeeds but stores fewer bytes than the PNG has counts as a failure too.
  DWORD written = 0;
  bool ok =
      WriteFile(file, png.data(), (DWORD)png.size(), &written, nullptr) && written == png.size();
  CloseHandle(file);
  if (!ok) *why = std::string("cannot write ") + path;
  return ok;
}
