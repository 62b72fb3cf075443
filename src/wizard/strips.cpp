/*
 * Fills and paints the two strips beside a wizard page, the banner above it and the panel to its
 * left. prepare_strips runs after current_page is set and before the page's dialog is created; it
 * rebuilds brushes, banner texts and positions from the page's descriptor. The strips' dialog
 * procedures read the descriptor again for each paint or colour message and hand out the brushes
 * made there. The strip windows are kept from page to page, and only their content, place and
 * visibility change.
 */
#include "wizard/strips.h"

#include "base/byte_order.h"
#include "base/screen_dpi.h"
#include "orvex/controls.h"
#include "orvex/message_table_format.h"
#include "package/languages.h"
#include "render/bitmaps.h"
#include "render/dib_layout.h"
#include "wizard/markup_display.h"
#include "wizard/page_controls.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr uint32_t TITLE_SIZE = 1024;

HBRUSH banner_brush;
HBRUSH panel_brush;

// Takes the variable's address so that it can clear it: prepare_strips and WM_NCDESTROY both
// delete the same brushes.
void delete_brush(HBRUSH* brush) {
  if (*brush) DeleteObject(*brush);
  *brush = nullptr;
}

// Picture number n (1-based) of a list of pictures (the page pictures or
// their doubles), when it lies whole in its chunk; null for none.
const uint8_t* listed_picture(const uint8_t* chunk, uint32_t size, uint32_t number) {
  // The chunk starts with the number of pictures, followed by one 32-bit offset for each, counted
  // from the chunk's start. The size is checked before the count is read.
  if (!chunk || number == 0 || size < 4 || number > read_u32(chunk)) return nullptr;
  // The table up to picture n takes 4 + 4 n bytes: picture 3 has its offset at byte 12 and needs
  // 16. The 64-bit product cannot overflow for a huge number.
  if ((uint64_t)4 * number + 4 > size) return nullptr;
  uint32_t offset = read_u32(chunk + 4 * number);
  // Offset 0 stands for no picture. The comparison with `size` comes before the subtraction, which
  // would otherwise wrap around.
  if (offset == 0 || offset >= size || !dib_fits(chunk + offset, size - offset)) return nullptr;
  return chunk + offset;
}

struct PictureSize {
  int width;
  int height;
};

PictureSize picture_size(const uint8_t* picture) {
  DibHeader h = read_dib_header(picture);
  // A DIB stored from the top row down has a negative height.
  return {h.width, h.height < 0 ? -h.height : h.height};
}

// A page picture as this screen shows it: the picture or its double, and
// the size it is drawn at.
struct ScreenPicture {
  const uint8_t* dib;  // null: none
  PictureFit fit;
};

ScreenPicture page_picture(uint32_t number) {
  const WizardState& s = wizard_state;
  ScreenPicture p = {listed_picture(s.page_pictures, s.page_pictures_size, number), {}};
  if (!p.dib) return p;
  // Sizes of 0 tell fit_picture that there is no double. A double alone is not enough: without the
  // picture itself the function has already returned none.
  PictureSize own = picture_size(p.dib), twice = {0, 0};
  const uint8_t* doubled = listed_picture(s.picture_doubles, s.picture_doubles_size, number);
  if (doubled) twice = picture_size(doubled);
  p.fit = fit_picture(own.width, own.height, twice.width, twice.height, s.screen_dpi);
  if (p.fit.use_double) p.dib = doubled;
  return p;
}

void paint_banner(HWND window, HDC dc, const PageDescriptor& d) {
  RECT client;
  GetClientRect(window, &client);
  RECT line = client;
  // The line is the lowest two pixel rows: 58 and 59 of a banner 60 high.
  line.top = line.bottom - 2;
  const RECT* line_rect = (d.flags & PAGE_BANNER_LINE) ? &line : nullptr;
  ScreenPicture picture = page_picture(d.banner_picture);
  if (!picture.dib) {
    if (line_rect)
      draw_picture(window, dc, nullptr, nullptr, nullptr, line_rect, d.banner_color, false);
    return;
  }
  const PictureFit& p = picture.fit;
  int y = 0, margin = 0;
  // The vertical gap also serves as the distance from the side. In a banner 60 high, a picture 40
  // high gets y = 10 and margin 10; one 80 high gets y = -10, losing as much above as below, and
  // margin 0.
  if (d.flags & PAGE_BANNER_VCENTER) {
    y = (client.bottom - p.height) / 2;
    margin = y > 0 ? y : 0;
  }
  // At the right the margin counts from the right edge: client width 400, picture 50 and margin 10
  // give x = 340.
  int x = (d.flags & PAGE_BANNER_RIGHT) ? client.right - p.width - margin : margin;
  RECT destination = {x, y, x + p.width, y + p.height};
  draw_picture(window, dc, picture.dib, &p, &destination, line_rect, d.banner_color,
               (d.flags & PAGE_BANNER_FRAME) != 0);
}

void paint_panel(HWND window, HDC dc, const PageDescriptor& d) {
  RECT client;
  GetClientRect(window, &client);
  RECT line = client;
  line.left = line.right - 2;
  const RECT* line_rect = (d.flags & PAGE_PANEL_LINE) ? &line : nullptr;
  ScreenPicture picture = page_picture(d.panel_picture);
  if (!picture.dib) {
    if (line_rect)
      draw_picture(window, dc, nullptr, nullptr, nullptr, line_rect, d.panel_color, false);
    return;
  }
  const PictureFit& p = picture.fit;
  // Placed in the corner, the destination is limited to the panel's size. Centred, it keeps the
  // picture's full size and may start outside: a picture 120 wide in a panel of 100 gets dx = -10.
  RECT destination = {0, 0, p.width < client.right ? p.width : client.right,
                      p.height < client.bottom ? p.height : client.bottom};
  if (d.flags & PAGE_PANEL_CENTER) {
    int dx = (client.right - p.width) / 2, dy = (client.bottom - p.height) / 2;
    destination = {dx, dy, dx + p.width, dy + p.height};
  }
  draw_picture(window, dc, picture.dib, &p, &destination, line_rect, d.panel_color,
               (d.flags & PAGE_PANEL_FRAME) != 0);
}

void paint_strip(HWND window, void (*paint)(HWND, HDC, const PageDescriptor&)) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a descriptor; they validate the window, and without
  // them WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &ps);
  PageDescriptor d;
  if (current_descriptor(&d)) paint(window, dc, d);
  EndPaint(window, &ps);
}

bool is_color_message(UINT message) {
  return message == WM_CTLCOLORMSGBOX || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG ||
         message == WM_CTLCOLORSTATIC;
}

void show_banner_texts(const PageDescriptor& d, const uint8_t* descriptor) {
  const WizardState& s = wizard_state;
  // The controls must exist before the texts are set below, since set_markup_item addresses them
  // by id.
  create_controls(s.banner_window, d.banner_control_count, banner_controls(descriptor),
                  d.banner_color, NO_COLOR);
  const char* title = message_text((uint32_t)s.current_page, 0);
  char bold[TITLE_SIZE];
  // A title that begins with '<' is taken to bring its own markup; others are made bold. The
  // precision limits the result to 3 + 1000 + 4 characters and the zero, 1008 bytes of TITLE_SIZE.
  if (title[0] != '<') {
    wsprintfA(bold, "<b>%.1000s</b>", title);
    title = bold;
  }
  set_markup_item(s.banner_window, ID_BANNER_TITLE, title);
  set_markup_item(s.banner_window, ID_BANNER_SUBTITLE, message_text((uint32_t)s.current_page, 1));
}

void place_strip(HWND strip, int x, int y, int width, int height) {
  SetWindowPos(strip, nullptr, x, y, width, height, SWP_NOZORDER);
  ShowWindow(strip, SW_SHOW);
  UpdateWindow(strip);
}

}  // namespace

INT_PTR CALLBACK banner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // Stays hidden until prepare_strips meets a page whose descriptor gives the banner a height.
      ShowWindow(window, SW_HIDE);
      return TRUE;
    case WM_PAINT:
      paint_strip(window, paint_banner);
      return TRUE;
    case WM_NCDESTROY:
      delete_brush(&banner_brush);
      wizard_state.banner_window = nullptr;
      return FALSE;
  }
  PageDescriptor d;
  if (is_color_message(message) && current_descriptor(&d) &&
      (d.banner_color != NO_COLOR || d.banner_text_color != NO_COLOR)) {
    if (d.banner_text_color != NO_COLOR) SetTextColor((HDC)wparam, d.banner_text_color);
    if (d.banner_color != NO_COLOR) SetBkColor((HDC)wparam, d.banner_color);
    // When only the text colour is set, this brush has the system's button face colour, from
    // color_or in prepare_strips.
    return (INT_PTR)banner_brush;
  }
  return handle_text_notifications(window, message, wparam, lparam);
}

INT_PTR CALLBACK panel_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      ShowWindow(window, SW_HIDE);
      return TRUE;
    case WM_PAINT:
      paint_strip(window, paint_panel);
      return TRUE;
    case WM_NCDESTROY:
      delete_brush(&panel_brush);
      wizard_state.panel_window = nullptr;
      return FALSE;
  }
  PageDescriptor d;
  if (is_color_message(message) && current_descriptor(&d) && d.panel_color != NO_COLOR) {
    SetBkColor((HDC)wparam, d.panel_color);
    return (INT_PTR)panel_brush;
  }
  return handle_text_notifications(window, message, wparam, lparam);
}

void prepare_strips() {
  const WizardState& s = wizard_state;
  PageDescriptor d = {};
  const uint8_t* descriptor = current_descriptor_bytes();
  // Without a descriptor `d` stays zero, so both strips are hidden below.
  if (descriptor) d = read_page_descriptor(descriptor);
  delete_brush(&banner_brush);
  // The last page's texts go first; otherwise old and new controls would share the same ids.
  destroy_children(s.banner_window);
  int width = to_screen(s.header.wizard_width), height = to_screen(s.header.wizard_height);
  int bar = to_screen(s.header.button_bar_height), panel = to_screen(d.panel_width);
  if (d.banner_height != 0) {
    banner_brush = CreateSolidBrush(color_or(d.banner_color, COLOR_BTNFACE));
    show_banner_texts(d, descriptor);
    // The panel takes the full height above the button bar and the banner only the width beside
    // it: with a width of 500 and a panel of 160 the banner starts at 160 and is 340 wide.
    place_strip(s.banner_window, panel, 0, width - panel, to_screen(d.banner_height));
  } else {
    ShowWindow(s.banner_window, SW_HIDE);
  }
  delete_brush(&panel_brush);
  if (d.panel_width != 0) {
    panel_brush = CreateSolidBrush(color_or(d.panel_color, COLOR_BTNFACE));
    place_strip(s.panel_window, 0, 0, panel, height - bar);
  } else {
    ShowWindow(s.panel_window, SW_HIDE);
  }
  // A strip that was already visible at the same place and size is not repainted by place_strip,
  // so the new page's picture and colours need this.
  if (IsWindowVisible(s.banner_window)) InvalidateRect(s.banner_window, nullptr, TRUE);
  if (IsWindowVisible(s.panel_window)) InvalidateRect(s.panel_window, nullptr, TRUE);
}
