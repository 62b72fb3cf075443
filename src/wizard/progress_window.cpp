/*
 * Opens a small centred window with a file line, a progress bar and a percentage, for the progress
 * display to write into. The outer window supplies the caption, while an inner child dialog holds
 * the controls and becomes wizard_state.page_window. The shared state is changed only after both
 * windows exist, so a failure leaves it as it was.
 */
#include "wizard/progress_window.h"

#include <windows.h>

#include <commctrl.h>

#include "orvex/controls.h"
#include "orvex/message_table_format.h"
#include "package/languages.h"
#include "render/main_window.h"
#include "wizard/progress_display.h"
#include "wizard/wizard_frame.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr int WIDTH = 360, HEIGHT = 74, MARGIN = 12, PERCENT_WIDTH = 40;
constexpr DWORD STYLE = WS_POPUP | WS_CAPTION;

INT_PTR CALLBACK inner_procedure(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

void add_control(HWND dialog, const char* window_class, DWORD style, int id, int x, int y,
                 int width, int height) {
  HWND control =
      CreateWindowExA(0, window_class, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                      dialog, (HMENU)(INT_PTR)id, wizard_state.instance, nullptr);
  // A window made with CreateWindowExA starts with the system font, so the control is given the
  // dialog's.
  if (control) SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
}

}  // namespace

bool open_progress_window() {
  WizardState& s = wizard_state;
  RECT r = {0, 0, WIDTH, HEIGHT};
  // WIDTH and HEIGHT are the client area; this adds the caption and borders, so that the inner
  // dialog fills the inside exactly.
  AdjustWindowRectEx(&r, STYLE, FALSE, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  HWND window =
      CreateWindowExA(0, MAIN_WINDOW_CLASS, message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE),
                      STYLE, (s.screen_width - w) / 2, (s.screen_height - h) / 2, w, h, nullptr,
                      nullptr, s.instance, nullptr);
  if (!window) return false;
  HWND inner =
      CreateDialogParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_CHILD), window, inner_procedure, 0);
  if (!inner) {
    // Without its inner dialog the window would stay behind empty and unowned by the state.
    DestroyWindow(window);
    return false;
  }
  s.main_window = window;
  SetWindowPos(inner, nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOZORDER);
  add_control(inner, "STATIC", SS_LEFTNOWORDWRAP, ID_CURRENT_FILE, MARGIN, MARGIN,
              WIDTH - 2 * MARGIN, 16);
  // 360 - 24 - 40 - 8 = 288: the bar runs from 12 to 300, and the percentage starts 8 pixels
  // further on, at 308.
  int bar_width = WIDTH - 2 * MARGIN - PERCENT_WIDTH - 8;
  add_control(inner, PROGRESS_CLASSA, 0, ID_PROGRESS, MARGIN, 38, bar_width, 18);
  add_control(inner, "STATIC", SS_RIGHT, ID_PERCENT, WIDTH - MARGIN - PERCENT_WIDTH, 40,
              PERCENT_WIDTH, 16);
  s.page_window = inner;
  // Sends to the bar by its id, so it has to follow the add_control calls.
  init_progress(inner);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return true;
}
