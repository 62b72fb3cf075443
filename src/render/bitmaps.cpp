/*
 * Draws packed DIBs and their edges through GDI and picks the palette that shallow displays need.
 * draw_picture finds the edge colours, selects a palette when the picture has at most 8 bits per
 * pixel, draws the rows, adds the frame and the line on top, and puts the previous palette back
 * last. Frames and lines are built from fill_solid_rect calls. Picture headers are read unchecked,
 * so the caller must have run dib_fits.
 */
#include "render/bitmaps.h"

#include <string.h>

#include "base/byte_order.h"
#include "base/file_layer.h"
#include "render/dib_layout.h"

namespace {

constexpr int PALETTE_ENTRIES = 256;
constexpr int STATIC_COLORS = 10;  // at each end of the system palette

struct Edges {
  COLORREF shadow;
  COLORREF light;
};

Edges edges_for(uint32_t color) {
  EdgeColors e = edge_colors(color);
  if (e.system) return {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
  return {e.shadow, e.light};
}

bool palette_display(HDC dc) {
  return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL) == 8 &&
         (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

// True for entries 0 to 9 and 246 to 255.
bool is_static_entry(int i) { return i < STATIC_COLORS || i >= PALETTE_ENTRIES - STATIC_COLORS; }

void draw_frame(HDC dc, const RECT& r, const Edges& e) {
  // The dark lines stop one pixel short and the light ones run the full length, so the top-right
  // and bottom-left corners are light. In a frame 100 wide from x = 0 the dark top line covers 0
  // to 98.
  fill_solid_rect(dc, r.left, r.top, r.right - r.left - 1, 1, e.shadow);
  fill_solid_rect(dc, r.left, r.top, 1, r.bottom - r.top - 1, e.shadow);
  fill_solid_rect(dc, r.left, r.bottom - 1, r.right - r.left, 1, e.light);
  fill_solid_rect(dc, r.right - 1, r.top, 1, r.bottom - r.top, e.light);
}

void draw_line(HDC dc, const RECT& r, const Edges& e) {
  if (r.right == r.left + 2) {
    fill_solid_rect(dc, r.left, r.top, 1, r.bottom - r.top, e.shadow);
    fill_solid_rect(dc, r.right - 1, r.top, 1, r.bottom - r.top, e.light);
  } else {
    fill_solid_rect(dc, r.left, r.top, r.right - r.left, 1, e.shadow);
    fill_solid_rect(dc, r.left, r.bottom - 1, r.right - r.left, 1, e.light);
  }
}

}  // namespace

void fill_solid_rect(HDC dc, int x, int y, int width, int height, COLORREF color) {
  RECT r = {x, y, x + width, y + height};
  SetBkColor(dc, color);
  // With no text to draw, ETO_OPAQUE just paints the rectangle in the background colour, so no
  // brush has to be made and deleted.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

const uint8_t* dib_bits(const uint8_t* picture) {
  DibHeader h = read_dib_header(picture);
  return picture + DIB_HEADER_SIZE + dib_color_table_size(h);
}

HPALETTE create_dib_palette(HDC dc, const uint8_t* picture) {
  DibHeader h = read_dib_header(picture);
  if (h.bit_count != 8) return nullptr;
  LOGPALETTE* palette = nullptr;
  // LOGPALETTE already contains one entry, hence 255 more.
  uint32_t size = sizeof(LOGPALETTE) + (PALETTE_ENTRIES - 1) * sizeof(PALETTEENTRY);
  if (!alloc_zeroed(size, &palette)) return nullptr;
  palette->palVersion = 0x300;
  palette->palNumEntries = PALETTE_ENTRIES;
  // A count of 0 means a full table. With a count of 16, entries from 16 on are not read from the
  // picture and keep the zeros of alloc_zeroed, which is black.
  uint32_t colors = h.colors_used ? h.colors_used : PALETTE_ENTRIES;
  const uint8_t* table = picture + DIB_HEADER_SIZE;
  for (int i = 0; i < PALETTE_ENTRIES; ++i) {
    PALETTEENTRY& e = palette->palPalEntry[i];
    if ((uint32_t)i < colors) {
      // A DIB's table holds four-byte entries with blue first, while PALETTEENTRY begins with red.
      e.peBlue = table[4 * i];
      e.peGreen = table[4 * i + 1];
      e.peRed = table[4 * i + 2];
    }
    e.peFlags = is_static_entry(i) ? PC_NOCOLLAPSE : 0;
  }
  if (palette_display(dc)) {
    // This must follow the loop: it replaces the picture's colours in the static entries, flags
    // included, with the system's.
    GetSystemPaletteEntries(dc, 0, STATIC_COLORS, palette->palPalEntry);
    GetSystemPaletteEntries(dc, PALETTE_ENTRIES - STATIC_COLORS, STATIC_COLORS,
                            palette->palPalEntry + PALETTE_ENTRIES - STATIC_COLORS);
  }
  HPALETTE made = CreatePalette(palette);
  free_buffer(&palette);
  return made;
}

HPALETTE choose_palette(HDC dc, const uint8_t* picture) {
  if (GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL) > 8) return nullptr;
  HPALETTE palette = nullptr;
  if (picture && read_dib_header(picture).bit_count == 8) palette = create_dib_palette(dc, picture);
  // Reached for pictures of other depths, for no picture, and when create_dib_palette fails.
  if (!palette) palette = CreateHalftonePalette(dc);
  if (palette) {
    // FALSE asks for the foreground, and the system palette takes the entries only once
    // RealizePalette follows the selection.
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  return palette;
}

void draw_picture(HWND, HDC dc, const uint8_t* picture, const PictureFit* size,
                  const RECT* destination, const RECT* line, uint32_t color, bool framed) {
  Edges edges = edges_for(color);
  HPALETTE palette = nullptr;
  HPALETTE previous = nullptr;
  if (destination && picture) {
    DibHeader h = read_dib_header(picture);
    const uint8_t* bits = picture + DIB_HEADER_SIZE;
    if (h.bit_count <= 8) {
      bits = dib_bits(picture);
      // Fetched before choose_palette replaces it, and kept only when there is a palette to undo.
      HPALETTE current = (HPALETTE)GetCurrentObject(dc, OBJ_PAL);
      palette = choose_palette(dc, picture);
      if (palette) previous = current;
    }
    // Top-down pictures are drawn the same way: GDI reads their rows in order.
    int height = h.height < 0 ? -h.height : h.height;
    int drawn_w = size ? size->width : h.width, drawn_h = size ? size->height : height;
    int old_mode = size && size->smooth ? SetStretchBltMode(dc, HALFTONE) : 0;
    if (old_mode) SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, destination->left, destination->top, drawn_w, drawn_h, 0, 0, h.width, height,
                  bits, (const BITMAPINFO*)picture, DIB_RGB_COLORS, SRCCOPY);
    if (old_mode) SetStretchBltMode(dc, old_mode);
    if (framed) draw_frame(dc, *destination, edges);
  }
  if (line) draw_line(dc, *line, edges);
  if (palette) {
    SelectPalette(dc, previous, TRUE);
    DeleteObject(palette);
  }
}
