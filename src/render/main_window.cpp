#include "render/main_window.h"

#include "render/render_state.h"

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INSTANCE_QUERY:
      if (wparam == 1 && lparam == 2) return (LRESULT)render_state.instance_key;
      break;
    case WM_SETFOCUS: {
      // The keyboard belongs to the wizard inside.
      HWND child = GetWindow(window, GW_CHILD);
      if (child) SetFocus(child);
      return 0;
    }
    case WM_CLOSE: {
      // A close request is the wizard's Cancel: the wizard dialog is the
      // child (or, over the background, the popup) that decides.
      HWND wizard = GetWindow(window, GW_CHILD);
      if (!wizard) wizard = GetLastActivePopup(window);
      if (wizard && wizard != window) SendMessageA(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    }
    case WM_NCDESTROY:
      PostQuitMessage(0);
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool register_main_window_class() {
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = main_window_proc;
  wc.hInstance = render_state.instance;
  wc.hIcon = LoadIconA(render_state.instance, MAKEINTRESOURCEA(ICON_MAIN));
  wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
  wc.lpszClassName = MAIN_WINDOW_CLASS;
  return RegisterClassA(&wc) != 0;
}
