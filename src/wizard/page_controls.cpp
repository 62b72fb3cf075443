/*
 * Turns control records into child windows and makes rich text labels behave like plain text. For
 * each record create_controls picks a window class, scales the edges, creates the window and sets
 * its font; prepare_rich_text then puts rich_text_procedure in front of a rich text control's own
 * procedure. That procedure recognises a label by an event mask bit that only labels are given.
 * The descriptor functions look the page up through wizard_state at each call, so their answer
 * follows current_page.
 */
#include "wizard/page_controls.h"

#include <richedit.h>
#include <string.h>

#include "base/screen_dpi.h"
#include "orvex/controls.h"
#include "orvex/setup_header_format.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

// Null makes create_controls skip the record. The rich text class depends on the library in use:
// version 1 registers "RICHEDIT", version 2 "RichEdit20A".
const char* control_class(uint16_t kind) {
  if (kind == CONTROL_STATIC) return "STATIC";
  if (kind == CONTROL_EDIT) return "EDIT";
  if (kind >= CONTROL_BUTTON_FIRST && kind <= CONTROL_BUTTON_LAST) return "BUTTON";
  if (kind == CONTROL_PROGRESS) return "msctls_progress32";
  if (kind == CONTROL_RICH_TEXT) return wizard_state.rich_edit_v2 ? "RichEdit20A" : "RICHEDIT";
  return nullptr;
}

// Labels never take the focus; disabled rich text is drawn like enabled
// text (labels without links are disabled so that they take no mouse).
LRESULT CALLBACK rich_text_procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  // Still null for a message that arrives between the two SetWindowLongPtrA calls of
  // prepare_rich_text.
  WNDPROC previous = (WNDPROC)GetWindowLongPtrA(control, GWLP_USERDATA);
  if (!previous) return 0;
  // prepare_rich_text sets ENM_SELCHANGE on labels only, so this bit tells a label from a text
  // box. Setting it on a text box would keep that box from taking the focus.
  if (message == WM_SETFOCUS &&
      (CallWindowProcA(previous, control, EM_GETEVENTMASK, 0, 0) & ENM_SELCHANGE))
    return 0;
  if ((message == WM_PAINT || message == WM_ERASEBKGND) && !IsWindowEnabled(control)) {
    // Enabled just for this one call, so that the control draws in its normal colours. Switching
    // the state can itself ask for a repaint; the ValidateRect below drops that request, which
    // could otherwise lead to one paint after another.
    EnableWindow(control, TRUE);
    LRESULT result = CallWindowProcA(previous, control, message, wparam, lparam);
    EnableWindow(control, FALSE);
    if (message == WM_PAINT) ValidateRect(control, nullptr);
    return result;
  }
  return CallWindowProcA(previous, control, message, wparam, lparam);
}

void prepare_rich_text(HWND control, const ControlDescriptor& c, uint32_t color,
                       uint32_t box_color) {
  LONG_PTR previous = SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)rich_text_procedure);
  // The window's user data holds the previous procedure and is not free for other use.
  SetWindowLongPtrA(control, GWLP_USERDATA, previous);
  bool text_box = (c.options & CONTROL_TEXT_BOX) != 0;
  if (!text_box)
    SendMessageA(control, EM_SETBKGNDCOLOR, 0, (LPARAM)color_or(color, COLOR_BTNFACE));
  else if (box_color != NO_COLOR)
    SendMessageA(control, EM_SETBKGNDCOLOR, 0, (LPARAM)box_color);
  LPARAM mask = 0;
  if (wizard_state.rich_edit_v2) {
    SendMessageA(control, EM_AUTOURLDETECT, TRUE, 0);
    mask |= ENM_LINK;
  }
  if (!text_box) mask |= ENM_SELCHANGE;
  SendMessageA(control, EM_SETEVENTMASK, 0, mask);
}

}  // namespace

const uint8_t* current_descriptor_bytes() {
  int page = wizard_state.current_page;
  // current_page is -1 when the page loop has ended, so the index is checked before the table is
  // read.
  return page >= 0 && page < PAGE_SLOTS ? wizard_state.pages[page] : nullptr;
}

bool current_descriptor(PageDescriptor* out) {
  const uint8_t* d = current_descriptor_bytes();
  if (!d) return false;
  *out = read_page_descriptor(d);
  return true;
}

COLORREF color_or(uint32_t color, int system_color) {
  return color == NO_COLOR ? GetSysColor(system_color) : (COLORREF)color;
}

void create_controls(HWND parent, uint32_t count, const uint8_t* first, uint32_t color,
                     uint32_t box_color) {
  const WizardState& s = wizard_state;
  // A null list creates nothing, and a record of unknown kind or a window that fails is passed
  // over. Callers must therefore expect GetDlgItem to find no control.
  for (uint32_t i = 0; first && i < count; ++i) {
    ControlDescriptor c = read_control(first, i);
    const char* window_class = control_class(c.kind);
    if (!window_class) continue;
    // Each edge is scaled on its own: edges that meet at 96 DPI still meet.
    int right = c.right, bottom = c.bottom;
    // The record's right and bottom are replaced by edges computed from the wizard's size, still
    // unscaled: with left 8 and a wizard width of 500 the right edge is 8 + 500 - 16 = 492.
    if (c.right == CONTROL_FILL_PAGE) {
      right = c.left + s.header.wizard_width - 16;
      bottom = c.top + s.header.wizard_height - s.header.button_bar_height - 10;
    }
    int x = to_screen(c.left), y = to_screen(c.top);
    HWND control =
        CreateWindowExA(c.ex_style, window_class, "", c.style, x, y, to_screen(right) - x,
                        to_screen(bottom) - y, parent, (HMENU)(UINT_PTR)c.id, s.instance, nullptr);
    if (!control) continue;
    if (s.wizard_font) SendMessageA(control, WM_SETFONT, (WPARAM)s.wizard_font, FALSE);
    if (c.kind == CONTROL_RICH_TEXT) prepare_rich_text(control, c, color, box_color);
  }
}

// Asks for the first child anew each time, because a destroyed window can no longer lead to its
// sibling.
void destroy_children(HWND window) {
  if (!window) return;
  while (HWND child = GetWindow(window, GW_CHILD)) DestroyWindow(child);
}

void set_font_on_children(HWND window, HFONT font) {
  if (!window || !font) return;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageA(child, WM_SETFONT, (WPARAM)font, 0);
}

bool is_rich_text(HWND control) {
  char name[32];
  if (!GetClassNameA(control, name, sizeof name)) return false;
  return lstrcmpiA(name, "RichEdit20A") == 0 || lstrcmpiA(name, "RICHEDIT") == 0;
}
