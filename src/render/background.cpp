/*
 * Paints a window in layers from back to front: the fill, the picture, the title. paint_background
 * gets the device context and palette and hands them to draw_buffered, which runs draw_layers on a
 * bitmap and copies the result; when that fails, draw_layers runs straight on the window with the
 * same coordinates. The gradient has two routes, dithered brushes or single rows, and the rows
 * also step in when the brush gets no memory. A chosen palette must stay selected until the
 * drawing ends.
 */
#include "render/background.h"

#include "base/screen_dpi.h"
#include "orvex/setup_header_format.h"
#include "render/bitmaps.h"
#include "render/dib_layout.h"
#include "render/gradient.h"
#include "render/package_font.h"
#include "render/picture_fit.h"
#include "render/render_state.h"

using namespace orvex;

namespace {

// At 96 DPI; both scale with the title's font.
constexpr int TEXT_MARGIN = 14;
constexpr int TEXT_OFFSET = 10;  // the text itself; its shadow stays at the margin

void fill_solid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Rows paint.top to paint.bottom; runs of one colour share a brush.
void fill_lines(HDC dc, const BackgroundLayers& l, const RECT& client, const RECT& paint) {
  // The colour follows the row's place in the whole client area, not in the paint rectangle, so a
  // partial repaint joins the rows already on the screen without a seam.
  int32_t height = client.bottom - client.top;
  HBRUSH brush = nullptr;
  COLORREF current = 0;
  for (int32_t y = paint.top; y <= paint.bottom; ++y) {
    COLORREF color = gradient_color(l.color_top, l.color_bottom, y, height);
    // The null test covers the first row, whose colour may equal the initial 0 of current.
    if (!brush || color != current) {
      if (brush) DeleteObject(brush);
      brush = CreateSolidBrush(color);
      current = color;
    }
    RECT row = {paint.left, client.top + y, paint.right, client.top + y + 1};
    FillRect(dc, &row, brush);
  }
  if (brush) DeleteObject(brush);
}

// One 8 x 8 pattern brush per band of 8 rows; false when the brush's
// memory block cannot be had.
bool fill_dithered(HDC dc, const BackgroundLayers& l, const RECT& client) {
  // CreateDIBPatternBrush takes a global memory handle, so the packed DIB is built in such a
  // block. Zeroing it leaves biCompression at 0, which is BI_RGB.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DIB_HEADER_SIZE + DITHER_PIXEL_BYTES);
  uint8_t* p = block ? (uint8_t*)GlobalLock(block) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return false;
  }
  BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)p;
  h->biSize = DIB_HEADER_SIZE;
  h->biWidth = DITHER_SIZE;
  h->biHeight = DITHER_SIZE;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biSizeImage = DITHER_PIXEL_BYTES;
  int32_t height = client.bottom - client.top;
  // With a height of 20 the bands begin at rows 0, 8 and 16; the last one reaches to row 24, past
  // the client area.
  for (int32_t r = 0; r < height; r += DITHER_SIZE) {
    dither_band(l.color_top, l.color_bottom, r, height, p + DIB_HEADER_SIZE);
    HBRUSH brush = CreateDIBPatternBrush(block, DIB_RGB_COLORS);
    RECT band = {client.left, client.top + r, client.right, client.top + r + DITHER_SIZE};
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return true;
}

// The picture at (x, y) at its size on this screen.
void draw_dib(HDC dc, const uint8_t* picture, const uint8_t* bits, int x, int y, int width,
              int height, const PictureFit& fit) {
  // SetStretchBltMode returns 0 on failure, so old_mode also tells whether there is a mode to
  // restore. After HALFTONE is set, Windows wants the brush origin set again, or brushes may be
  // misaligned.
  int old_mode = fit.smooth ? SetStretchBltMode(dc, HALFTONE) : 0;
  if (old_mode) SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, x, y, fit.width, fit.height, 0, 0, width, height, bits,
                (const BITMAPINFO*)picture, DIB_RGB_COLORS, SRCCOPY);
  if (old_mode) SetStretchBltMode(dc, old_mode);
}

void draw_layers(HDC dc, const BackgroundLayers& l, const RECT& client, const RECT& paint,
                 bool line_mode) {
  fill_background(dc, l, client, paint, line_mode);
  if (l.picture) draw_background_picture(dc, l.picture, client, l.flags);
  draw_background_text(dc, l);
}

// The layers into an off-screen bitmap, then its paint rectangle to the
// window; false when there is no such bitmap. The palette goes into the
// bitmap's context too, or colours would be matched to the default palette
// there.
bool draw_buffered(HDC dc, const BackgroundLayers& l, const RECT& client, const RECT& paint,
                   bool line_mode, HPALETTE palette) {
  HDC memory = CreateCompatibleDC(dc);
  // The bitmap is made compatible with dc, not with memory: a new memory context holds a
  // monochrome bitmap, and one made to match it would have no colours.
  HBITMAP bitmap =
      memory ? CreateCompatibleBitmap(dc, client.right - client.left, client.bottom - client.top)
             : nullptr;
  if (!bitmap) {
    if (memory) DeleteDC(memory);
    return false;
  }
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  // TRUE selects the palette in background mode, mapped to colours the system palette already has;
  // choose_palette has asked for the foreground on the window's own context.
  HPALETTE old_palette = palette ? SelectPalette(memory, palette, TRUE) : nullptr;
  if (palette) RealizePalette(memory);
  draw_layers(memory, l, client, paint, line_mode);
  BitBlt(dc, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top, memory,
         paint.left, paint.top, SRCCOPY);
  if (palette) SelectPalette(memory, old_palette, TRUE);
  // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into a
  // context.
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return true;
}

}  // namespace

void fill_background(HDC dc, const BackgroundLayers& l, const RECT& client, const RECT& paint,
                     bool line_mode) {
  if (!(l.flags & HDR_GRADIENT)) {
    fill_solid(dc, paint, l.color_top);
    return;
  }
  // fill_dithered returns false before it draws anything, so fill_lines never has to cover a
  // half-finished fill.
  if (line_mode || !fill_dithered(dc, l, client)) fill_lines(dc, l, client, paint);
}

void draw_background_picture(HDC dc, const uint8_t* picture, const RECT& client, uint32_t flags) {
  // The header is used here without a check, so the picture must have passed dib_fits, as the one
  // from read_background_layers has.
  DibHeader d = read_dib_header(picture);
  const uint8_t* bits = dib_bits(picture);
  // Top-down pictures step and draw by their row count: GDI keeps them
  // the right way up.
  int32_t w = d.width, h = d.height < 0 ? -d.height : d.height;
  int32_t width = client.right - client.left, height = client.bottom - client.top;
  // Placed and tiled pictures grow with the DPI, as the title does.
  PictureFit fit = fit_picture(w, h, 0, 0, render_state.screen_dpi);
  // Tiling wins over stretching, and stretching over the placement bits.
  if (flags & HDR_PICTURE_TILE) {
    // A step of zero would keep the loops below from ending.
    if (fit.width <= 0 || fit.height <= 0) return;
    // With tiles 100 pixels wide and a client area of 250, x takes 0, 100 and 200, and the last
    // tile runs over the edge.
    for (int64_t y = 0; y < height; y += fit.height)
      for (int64_t x = 0; x < width; x += fit.width)
        draw_dib(dc, picture, bits, (int)x, (int)y, w, h, fit);
    return;
  }
  // Stretching takes its size from the client area in each direction, so the picture's proportions
  // may change and the DPI plays no part.
  if (flags & HDR_PICTURE_STRETCH) {
    if (width == w && height == h) {
      draw_dib(dc, picture, bits, client.left, client.top, w, h, fit_picture(w, h, 0, 0, 0));
      return;
    }
    int old_mode = SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, client.left, client.top, width, height, 0, 0, w, h, bits,
                  (const BITMAPINFO*)picture, DIB_RGB_COLORS, SRCCOPY);
    if (old_mode) {
      SetStretchBltMode(dc, old_mode);
      SetBrushOrgEx(dc, 0, 0, nullptr);
    }
    return;
  }
  // Placement works with the drawn size: at 144 DPI a picture 200 pixels wide is drawn 300 wide,
  // and centred in 1000 it starts at 350.
  Position at = place_picture(flags, {client.left, client.top, client.right, client.bottom},
                              fit.width, fit.height);
  draw_dib(dc, picture, bits, at.x, at.y, w, h, fit);
}

void draw_background_text(HDC dc, const BackgroundLayers& l) {
  if (!l.text) return;
  HFONT font = create_package_font(l.style.font);
  // Without a font the title is still drawn, in whatever font the context holds.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter, and DT_NOCLIP
  // lets a long title run past the rectangle.
  UINT format = DT_NOPREFIX | DT_NOCLIP | (l.style.align_right ? DT_RIGHT : 0);
  int margin = to_screen(TEXT_MARGIN);
  RECT r = {margin, margin, GetSystemMetrics(SM_CXSCREEN) - margin,
            GetSystemMetrics(SM_CYSCREEN) - margin};
  // The shadow is drawn first so that the text covers it where they overlap.
  SetTextColor(dc, l.style.shadow_color);
  DrawTextA(dc, l.text, (int)l.text_length, &r, format);
  // At 144 DPI the shadow starts at 21 and the text at 15.
  r.left = r.top = to_screen(TEXT_OFFSET);
  SetTextColor(dc, l.style.text_color);
  DrawTextA(dc, l.text, (int)l.text_length, &r, format);
  if (font) {
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
}

void paint_background(HWND window, const BackgroundLayers& l) {
  RECT client;
  GetClientRect(window, &client);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc) {
    // Planes times bits per pixel is the colour depth: 1 x 8 gives 8 and means line mode, 1 x 32
    // does not.
    bool line_mode =
        GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL) <= 8 || render_state.is_nt4;
    // Read before choose_palette, which selects its own palette over this one.
    HPALETTE previous = (HPALETTE)GetCurrentObject(dc, OBJ_PAL);
    HPALETTE palette = choose_palette(dc, l.picture);
    if (!draw_buffered(dc, l, client, ps.rcPaint, line_mode, palette))
      draw_layers(dc, l, client, ps.rcPaint, line_mode);
    if (palette) {
      // The palette must be out of the context before it is deleted.
      SelectPalette(dc, previous, TRUE);
      DeleteObject(palette);
    }
  }
  EndPaint(window, &ps);
}
