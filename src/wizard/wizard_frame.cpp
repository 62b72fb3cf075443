/*
 * Builds the main window and, owned by or inside it, the dialog that holds the banner, the side
 * panel and the button bar. create_wizard picks style, rectangle and template from the header
 * flags; initialise then runs from WM_INITDIALOG while CreateDialogParamA is still at work. So
 * wizard_state must hold the main window and the screen centre before the dialog is made.
 * Afterwards the dialog mostly relays: commands and close requests are posted to the button bar,
 * and messages it does not handle go to handle_text_notifications.
 */
#include "wizard/wizard_frame.h"

#include <windows.h>

#include "base/screen_dpi.h"
#include "orvex/message_table_format.h"
#include "orvex/setup_header_format.h"
#include "package/languages.h"
#include "render/main_window.h"
#include "render/package_font.h"
#include "wizard/button_bar.h"
#include "wizard/markup_display.h"
#include "wizard/page_controls.h"
#include "wizard/strips.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr DWORD NORMAL_STYLE = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD BACKGROUND_STYLE = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD FRAMED_BACKGROUND_STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD WIZARD_OVER_BACKGROUND_STYLE = 0x80C80080;

bool background_mode() { return (wizard_state.header.flags & HDR_BACKGROUND_WINDOW) != 0; }

// The wizard's client rectangle on this screen.
RECT wizard_client() {
  const WizardState& s = wizard_state;
  return {0, 0, to_screen(s.header.wizard_width), to_screen(s.header.wizard_height)};
}

// The main window's rectangle in normal mode: the wizard's client size,
// grown by its frame, about the screen's centre.
RECT normal_rectangle() {
  const WizardState& s = wizard_state;
  RECT r = wizard_client();
  AdjustWindowRectEx(&r, NORMAL_STYLE, FALSE, 0);
  int dx = (s.screen_width - (r.right - r.left)) / 2;
  int dy = (s.screen_height - (r.bottom - r.top)) / 2;
  // A wizard larger than the screen gives a negative margin; zero starts its client area at the
  // screen's corner.
  if (dx < 0) dx = 0;
  if (dy < 0) dy = 0;
  OffsetRect(&r, dx, dy);
  return r;
}

// Applies the far limit first and zero last, so a window larger than the room starts at 0. With
// centre 400, size 900 and room 800, x is -50, most is -100, and the result is 0.
int centred(int centre, int size, int room) {
  int x = centre - size / 2;
  int most = room - size;
  int v = x < most ? x : most;
  return v < 0 ? 0 : v;
}

// Over the background window the wizard is a framed popup about the centre.
void place_over_background(HWND dialog) {
  const WizardState& s = wizard_state;
  RECT r = wizard_client();
  AdjustWindowRectEx(&r, WIZARD_OVER_BACKGROUND_STYLE, FALSE, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT main;
  GetWindowRect(s.main_window, &main);
  SetWindowPos(dialog, nullptr, centred(s.center_x, w, main.right - main.left),
               centred(s.center_y, h, main.bottom - main.top), w, h, SWP_NOZORDER);
}

void initialise(HWND dialog) {
  WizardState& s = wizard_state;
  s.wizard_dialog = dialog;
  if (background_mode()) {
    place_over_background(dialog);
  } else {
    // normal_rectangle gave the main window exactly this client size, so the dialog fills it
    // without a frame of its own.
    RECT r = wizard_client();
    SetWindowPos(dialog, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER);
  }
  s.wizard_font = create_package_font(s.header.font);
  s.banner_window =
      CreateDialogParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_STRIP), dialog, banner_procedure, 0);
  s.panel_window =
      CreateDialogParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_STRIP), dialog, panel_procedure, 0);
  CreateDialogParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_CHILD), dialog, button_bar_procedure, 0);
  // Posted, not sent, so the caption is drawn as active only once the message loop runs.
  PostMessageA(dialog, WM_NCACTIVATE, TRUE, 0);
}

INT_PTR system_command(HWND dialog, WPARAM wparam) {
  WizardState& s = wizard_state;
  // Windows uses the low four bits of a WM_SYSCOMMAND code itself: 0xF063 must still compare equal
  // to SC_CLOSE, 0xF060.
  UINT command = (UINT)(wparam & 0xFFF0);
  if (command == SC_MINIMIZE) ShowWindow(s.main_window, SW_MINIMIZE);
  if (command != SC_CLOSE) return FALSE;
  // With no button bar to ask, the cancel is recorded directly, and FALSE leaves the message to
  // the default handling.
  if (!s.button_bar) {
    s.wizard_command = COMMAND_CANCEL;
    return FALSE;
  }
  PostMessageA(s.button_bar, WM_COMMAND, IDCANCEL, 0);
  // A dialog procedure returns a message's result through DWLP_MSGRESULT, and TRUE marks it as
  // handled. The default close is thus held back, and the posted IDCANCEL decides what happens.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
  return TRUE;
}

INT_PTR CALLBACK frame_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise(dialog);
      return TRUE;
    case WM_COMMAND:
      if (wizard_state.button_bar)
        PostMessageA(wizard_state.button_bar, WM_COMMAND, wparam, lparam);
      return TRUE;
    case WM_SYSCOMMAND:
      return system_command(dialog, wparam);
    case WM_NCDESTROY:
      // WM_NCDESTROY comes after the child windows are gone, so no control in the dialog still
      // uses the font.
      if (wizard_state.wizard_font) DeleteObject(wizard_state.wizard_font);
      wizard_state.wizard_font = nullptr;
      wizard_state.wizard_dialog = nullptr;
      return FALSE;
  }
  return handle_text_notifications(dialog, message, wparam, lparam);
}

}  // namespace

bool create_wizard() {
  WizardState& s = wizard_state;
  DWORD style = NORMAL_STYLE;
  RECT r = {0, 0, s.screen_width, s.screen_height};
  int dialog = TEMPLATE_CHILD;
  if (background_mode()) {
    style = (s.header.flags & HDR_FRAMED_BACKGROUND) ? FRAMED_BACKGROUND_STYLE : BACKGROUND_STYLE;
    if (s.header.flags & HDR_MAXIMIZED) style |= WS_MAXIMIZE;
    dialog = TEMPLATE_BACKGROUND_WIZARD;
  } else {
    r = normal_rectangle();
  }
  s.main_window = CreateWindowExA(
      0, MAIN_WINDOW_CLASS, message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE), style, r.left, r.top,
      r.right - r.left, r.bottom - r.top, nullptr, nullptr, s.instance, nullptr);
  if (!s.main_window) return false;
  // Set before the dialog is created, because place_over_background reads the centre during that
  // call.
  s.center_x = s.screen_width / 2;
  s.center_y = s.screen_height / 2;
  if (!CreateDialogParamA(s.instance, MAKEINTRESOURCEA(dialog), s.main_window, frame_procedure,
                          0)) {
    // Clearing the handle as well keeps wizard_state from naming a destroyed window after a
    // failure.
    DestroyWindow(s.main_window);
    s.main_window = nullptr;
    return false;
  }
  ShowWindow(s.main_window, SW_SHOWNORMAL);
  UpdateWindow(s.main_window);
  return true;
}
