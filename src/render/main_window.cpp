#include "render/main_window.h"

#include "orvex/setup_header_format.h"
#include "render/background.h"
#include "render/render_state.h"

using namespace orvex;

namespace {

// Closing the main window is the wizard's Cancel: the button bar asks and
// leads to the closing page; the window itself is never destroyed here.
void cancel_wizard() {
  // A silent run shows its progress only; closing it would stop it unasked.
  if (render_state.silent_mode) return;
  if (render_state.button_bar)
    PostMessageA(render_state.button_bar, WM_COMMAND, IDCANCEL, 0);
  else
    render_state.wizard_command = COMMAND_CANCEL;
}

BackgroundLayers current_layers() {
  const RenderState& s = render_state;
  return read_background_layers(s.header, {s.background_picture, s.background_picture_size},
                                {s.background_text, s.background_text_size},
                                {s.background_text_style, s.background_text_style_size});
}

LRESULT system_command(HWND window, WPARAM wparam, LPARAM lparam) {
  switch (wparam & 0xFFF0) {
    case SC_CLOSE:
      cancel_wizard();
      return 0;
    case SC_MAXIMIZE:
    case SC_RESTORE:
      if (render_state.wizard_dialog) ShowWindow(render_state.wizard_dialog, SW_SHOWNORMAL);
      break;
  }
  return DefWindowProcA(window, WM_SYSCOMMAND, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const RenderState& s = render_state;
  switch (message) {
    case WM_PAINT:
      if (!(s.header.flags & HDR_BACKGROUND_WINDOW) || IsIconic(window)) break;
      paint_background(window, current_layers());
      if (s.wizard_dialog) RedrawWindow(s.wizard_dialog, nullptr, nullptr, RDW_FRAME);
      return 0;
    case WM_ACTIVATEAPP:
      // The wizard's caption follows the application's activation.
      if (s.wizard_dialog) PostMessageA(s.wizard_dialog, WM_NCACTIVATE, wparam, 0);
      break;
    case WM_SYSCOMMAND:
      return system_command(window, wparam, lparam);
    case WM_INSTANCE_QUERY:
      if (wparam == 1 && lparam == 2) return (LRESULT)s.instance_key;
      break;
    case WM_SETFOCUS: {
      // The keyboard belongs to the wizard inside.
      HWND child = GetWindow(window, GW_CHILD);
      if (child) SetFocus(child);
      return 0;
    }
    case WM_CLOSE:
      cancel_wizard();
      return 0;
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
