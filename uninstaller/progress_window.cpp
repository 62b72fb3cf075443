/*
 * Shows a captioned window whose list box fills up as lines are reported. Opening stores the
 * window in uninstall_run and the list in list_box, which the later calls rely on. There is no
 * message loop here: opening, adding a line and closing pump the waiting messages themselves,
 * which keeps the window painted.
 */
#include "uninstaller/progress_window.h"

#include "base/screen_dpi.h"
#include "uninstaller/uninstall_run.h"

namespace {

constexpr const char* WINDOW_CLASS = "OrvexUninstall";
constexpr int LIST_ID = 100;
// At 96 DPI, like the list's font (the system's, which grows with the DPI).
constexpr int WINDOW_WIDTH = 520, WINDOW_HEIGHT = 320, MARGIN = 8;
// Null before the window opens and after it closes; progress_line then does nothing.
HWND list_box;

LRESULT CALLBACK progress_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The list stays until the removal ends; closing it would not stop it.
  if (message == WM_CLOSE) return 0;
  // Creating the window can send WM_SIZE before the list exists.
  if (message == WM_SIZE && list_box) {
    int m = to_screen(MARGIN);
    MoveWindow(list_box, m, m, LOWORD(l) - 2 * m, HIWORD(l) - 2 * m, TRUE);
  }
  return DefWindowProcA(window, message, w, l);
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace

void open_progress_window(const char* title) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA c = {};
  c.lpfnWndProc = progress_proc;
  c.hInstance = instance;
  c.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  c.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(800));
  c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  c.lpszClassName = WINDOW_CLASS;
  RegisterClassA(&c);
  int width = to_screen(WINDOW_WIDTH), height = to_screen(WINDOW_HEIGHT);
  // Centred: on a 1920-pixel screen at 96 DPI, x is (1920 - 520) / 2 = 700.
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
      y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  HWND window = CreateWindowExA(0, WINDOW_CLASS, title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x,
                                y, width, height, nullptr, nullptr, instance, nullptr);
  if (!window) return;
  uninstall_run.window = window;
  RECT r;
  GetClientRect(window, &r);
  int m = to_screen(MARGIN);
  list_box = CreateWindowExA(
      WS_EX_CLIENTEDGE, "LISTBOX", "",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, m, m,
      r.right - 2 * m, r.bottom - 2 * m, window, (HMENU)(INT_PTR)LIST_ID, instance, nullptr);
  SendMessageA(list_box, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), 0);
  // A list box does not measure its lines; without an extent the horizontal bar would not appear.
  SendMessageA(list_box, LB_SETHORIZONTALEXTENT, (WPARAM)to_screen(1600), 0);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  pump();
}

void progress_line(const char* line) {
  if (!list_box) return;
  LRESULT at = SendMessageA(list_box, LB_ADDSTRING, 0, (LPARAM)line);
  // A negative result means the line was not added, so there is nothing to scroll to.
  if (at >= 0) SendMessageA(list_box, LB_SETTOPINDEX, (WPARAM)at, 0);
  pump();
}

void close_progress_window() {
  // Destroying the window destroys its child list too, so both handles are cleared.
  if (uninstall_run.window) DestroyWindow(uninstall_run.window);
  uninstall_run.window = nullptr;
  list_box = nullptr;
  pump();
}
