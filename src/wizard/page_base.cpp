/*
 * Builds the window of the current page from its descriptor and gives its controls their colours,
 * texts and buttons. On WM_INITDIALOG a page procedure first calls page_base_procedure, which
 * makes brushes and controls, and then init_page, which looks those controls up to fill them; in
 * the other order it would find none. Both read wizard_state.current_page, so it must be set
 * before the dialog is created. The brushes are shared by the whole file and therefore serve one
 * page at a time.
 */
#include <string.h>

#include "base/screen_dpi.h"
#include "orvex/controls.h"
#include "orvex/message_table_format.h"
#include "package/languages.h"
#include "wizard/button_bar.h"
#include "wizard/markup_display.h"
#include "wizard/page_controls.h"
#include "wizard/pages.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr uint32_t CAPTION_SIZE = 1024;

HBRUSH page_brush;
HBRUSH box_brush;

// Clears the handles too, because both initialise and WM_NCDESTROY call it and a brush must not be
// deleted twice.
void delete_brushes() {
  if (page_brush) DeleteObject(page_brush);
  if (box_brush) DeleteObject(box_brush);
  page_brush = box_brush = nullptr;
}

void initialise(HWND page) {
  WizardState& s = wizard_state;
  PageDescriptor d = {};
  const uint8_t* descriptor = current_descriptor_bytes();
  if (descriptor) d = read_page_descriptor(descriptor);
  delete_brushes();
  page_brush = CreateSolidBrush(color_or(d.background_color, COLOR_BTNFACE));
  box_brush = CreateSolidBrush(color_or(d.box_color, COLOR_WINDOW));
  s.page_window = page;
  // Kind 0 is stored as 1, since GetPropA returns null for a property that does not exist.
  SetPropA(page, PAGE_KIND_PROPERTY, (HANDLE)(INT_PTR)(s.current_page + 1));
  if (descriptor)
    create_controls(page, d.control_count, page_controls(descriptor), d.background_color,
                    d.box_color);
  // The page gets what panel, banner and button bar leave. Each measure is scaled before the
  // subtraction, as prepare_strips does, so that page and strips meet without a gap from rounding.
  int left = to_screen(d.panel_width), top = to_screen(d.banner_height);
  SetWindowPos(page, nullptr, left, top, to_screen(s.header.wizard_width) - left,
               to_screen(s.header.wizard_height) - to_screen(s.header.button_bar_height) - top,
               SWP_NOZORDER);
}

// Text and background colours of a control; the brush, or FALSE for the
// system's colours.
INT_PTR colour(HDC dc, uint32_t text, uint32_t background, HBRUSH brush) {
  if (text == NO_COLOR && background == NO_COLOR) return FALSE;
  if (text != NO_COLOR) SetTextColor(dc, text);
  if (background != NO_COLOR) SetBkColor(dc, background);
  return (INT_PTR)brush;
}

void set_captions() {
  const WizardState& s = wizard_state;
  const char* product_title = message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE);
  SetWindowTextA(s.main_window, product_title);
  const char* title = message_text((uint32_t)s.current_page, 0);
  if (!*title) return;
  bool in_caption = s.active_messages && (s.active_messages->flags2 & MT2_PAGE_TITLE_IN_CAPTION);
  if (s.header.flags & HDR_BACKGROUND_WINDOW) {
    SetWindowTextA(s.wizard_dialog, in_caption ? title : product_title);
  } else if (in_caption) {
    char caption[CAPTION_SIZE];
    // wsprintfA takes no buffer size; the precisions keep the result to 500 + 3 + 500 characters
    // and the zero, 1004 bytes of CAPTION_SIZE.
    wsprintfA(caption, "%.500s - %.500s", product_title, title);
    SetWindowTextA(s.main_window, caption);
  }
}

}  // namespace

INT_PTR CALLBACK page_base_procedure(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  PageDescriptor d = {};
  bool has = current_descriptor(&d);
  switch (message) {
    case WM_INITDIALOG:
      initialise(page);
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      if (!has) return FALSE;
      return colour((HDC)wparam, d.text_color, d.background_color, page_brush);
    case WM_CTLCOLOREDIT:
      if (!has) return FALSE;
      return colour((HDC)wparam, d.text_color, d.box_color, box_brush);
    case WM_NCDESTROY:
      delete_brushes();
      RemovePropA(page, PAGE_KIND_PROPERTY);
      // Cleared only while it still names this page, so that a window stored there since is kept.
      if (wizard_state.page_window == page) wizard_state.page_window = nullptr;
      return FALSE;
  }
  return handle_text_notifications(page, message, wparam, lparam);
}

void init_page(HWND page, uint32_t buttons) {
  WizardState& s = wizard_state;
  s.page_window = page;
  release_links();
  set_captions();
  // Messages 0 and 1 of a page are its title and the banner's subtitle, so control ID_TEXT1 + i
  // takes message 2 + i. A layout may lack some of the four controls.
  for (int i = 0; i < 4; ++i) {
    HWND control = GetDlgItem(page, ID_TEXT1 + i);
    if (control) set_markup_text(control, message_text((uint32_t)s.current_page, 2 + i));
  }
  // Puts the standard captions back after a page that changed one; a page with its own caption
  // must set it after init_page.
  set_button_text(1, 0);
  set_button_text(2, 1);
  set_button_text(4, 2);
  uint32_t mask = buttons;
  if (in_single_page()) mask |= CANCEL_WITHOUT_CONFIRMATION;
  if (s.page_position == 0) mask &= ~BUTTON_BACK;
  set_buttons(mask);
}

INT_PTR consume_command(HWND page) {
  // A dialog procedure's return value only says that the message was handled; the result the
  // sender sees has to be stored in DWLP_MSGRESULT.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, 1);
  return TRUE;
}
