/*
 * Runs the dialog that holds Back, Next and Cancel and turns their commands into wizard_command.
 * WM_INITDIALOG stores the bar's handle in wizard_state and WM_NCDESTROY clears it; outside that
 * span the button helpers find no window and change no control. A command goes to the current page
 * first and counts here when the page answers zero.
 */
#include "wizard/button_bar.h"

#include "base/screen_dpi.h"
#include "orvex/controls.h"
#include "orvex/message_table_format.h"
#include "package/languages.h"
#include "render/bitmaps.h"
#include "wizard/markup_display.h"
#include "wizard/message_box.h"
#include "wizard/page_controls.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr uint32_t MSG_CANCEL_QUESTION = 14;
constexpr uint32_t MSG_CANCELLED = 15;

// One brush answers the colour messages for the bar and its controls, so it has to live until
// WM_NCDESTROY.
HBRUSH bar_brush;

void initialise(HWND window) {
  WizardState& s = wizard_state;
  // Stored first because set_button_text below finds the buttons through this handle.
  s.button_bar = window;
  bar_brush = CreateSolidBrush(color_or(s.header.button_bar_color, COLOR_BTNFACE));
  create_controls(window, (uint32_t)s.header.button_bar_control_count,
                  s.header.button_bar_control_count > 0
                      ? s.setup_header + s.header.button_bar_controls
                      : nullptr,
                  s.header.button_bar_color, NO_COLOR);
  set_button_text(1, 0);
  set_button_text(2, 1);
  set_button_text(4, 2);
  int height = to_screen(s.header.button_bar_height);
  SetWindowPos(window, nullptr, 0, to_screen(s.header.wizard_height) - height,
               to_screen(s.header.wizard_width), height, SWP_NOZORDER);
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when no line is drawn: they validate the window, and without
  // them Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &ps);
  if (wizard_state.header.flags2 & HDR2_BUTTON_BAR_LINE) {
    RECT line;
    GetClientRect(window, &line);
    line.bottom = line.top + 2;
    draw_picture(window, dc, nullptr, nullptr, nullptr, &line, wizard_state.header.button_bar_color,
                 false);
  }
  EndPaint(window, &ps);
}

// A command from a button, Enter or Escape: the page has it first.
void command(WPARAM wparam, LPARAM lparam) {
  WizardState& s = wizard_state;
  // A nonzero answer means the page has dealt with the command, and wizard_command stays as it
  // was. This is how a page holds back Next.
  if (s.page_window && SendMessageA(s.page_window, WM_COMMAND, wparam, lparam)) return;
  int id = LOWORD(wparam);
  if (id == COMMAND_NEXT || id == COMMAND_BACK) {
    s.wizard_command = id;
  } else if (id == COMMAND_CANCEL) {
    // This bit of the mask skips the question and leaves user_aborted alone; that is set after a
    // confirmed cancel.
    if (s.button_mask & CANCEL_WITHOUT_CONFIRMATION) {
      s.wizard_command = COMMAND_CANCEL;
    } else if (confirm(MSG_CANCEL_QUESTION, MSG_CANCELLED)) {
      s.wizard_command = COMMAND_CANCEL;
      s.user_aborted = true;
    }
  }
}

}  // namespace

INT_PTR CALLBACK button_bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise(window);
      return TRUE;
    case WM_PAINT:
      paint(window);
      return TRUE;
    case WM_COMMAND:
      command(wparam, lparam);
      return TRUE;
    case WM_NCDESTROY:
      if (bar_brush) DeleteObject(bar_brush);
      bar_brush = nullptr;
      wizard_state.button_bar = nullptr;
      return FALSE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // Without a bar colour the message goes on to the text handler below the switch.
      if (wizard_state.header.button_bar_color == NO_COLOR) break;
      SetBkColor((HDC)wparam, wizard_state.header.button_bar_color);
      // For colour messages a dialog procedure returns the brush itself, not TRUE.
      return (INT_PTR)bar_brush;
  }
  return handle_text_notifications(window, message, wparam, lparam);
}

void enable_button_bar(bool enabled) {
  if (wizard_state.button_bar) EnableWindow(wizard_state.button_bar, enabled);
}

HWND bar_button(int id) {
  return wizard_state.button_bar ? GetDlgItem(wizard_state.button_bar, id) : nullptr;
}

void set_buttons(uint32_t mask) {
  // The whole mask is kept, even without a bar, because command() later reads the cancel bit from
  // it.
  wizard_state.button_mask = mask;
  HWND back = bar_button(ID_BACK), next = bar_button(ID_NEXT);
  HWND cancel = bar_button(ID_CANCEL);
  if (back) EnableWindow(back, (mask & BUTTON_BACK) != 0);
  if (next) EnableWindow(next, (mask & BUTTON_NEXT) != 0);
  if (cancel) EnableWindow(cancel, (mask & BUTTON_CANCEL) != 0);
}

void set_button_text(uint32_t which, uint32_t index) {
  // Values other than 1, 2 and 4 map to 0 and change nothing.
  int id = which == 1 ? ID_BACK : which == 2 ? ID_NEXT : which == 4 ? ID_CANCEL : 0;
  HWND button = id ? bar_button(id) : nullptr;
  if (button) SetWindowTextA(button, message_text(MT_GROUP_BUTTONS, index));
}
