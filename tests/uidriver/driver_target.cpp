// A stand-in for the wizard that orvex-uidriver's tests drive. It keeps the
// contract the engine's wizard keeps: a main window of class OrvexClass, the
// wizard dialog in it (or, with --popup, a popup it owns) holding a banner,
// a button bar (Back, Next, Cancel) and the current page, a child dialog
// marked with the property OrvexPageKind = kind + 1. The controls have the
// ids of orvex/controls.h (driver_target.rc spells them as numbers).
//   orvex-uidriver-target.exe [--popup] [--faulty] [CODE]
// Page 0 (welcome) -> Next -> page 3 (the folder, mirrored in the second
// text on every change; Next enabled once it is not empty; the launch check
// box). Next on page 3 ends with CODE + 1 when the box is checked, else
// CODE. Cancel, Escape or closing asks in a message box; yes ends with 2.
// With --faulty the first page is page 2, laid out with faults.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "base/safe_loading.h"
#include "orvex/controls.h"
#include "orvex/pages.h"

using namespace orvex;

namespace {

const char* const CLASS_NAME = "OrvexClass";
const char* const KIND_PROPERTY = "OrvexPageKind";
// Away from where other tests' windows open, so photographs see this one.
const int WINDOW_X = 500, WINDOW_Y = 380, WINDOW_WIDTH = 500, WINDOW_HEIGHT = 370;

HWND main_window, wizard, banner, bar, page;
int page_kind = -1;
int exit_code = 0;
HBRUSH red;

void ask_to_leave() {
  if (MessageBoxA(wizard, "Leave the target setup?", "Target Setup", MB_YESNO | MB_ICONQUESTION) ==
      IDYES) {
    exit_code = 2;
    DestroyWindow(main_window);
  }
}

INT_PTR CALLBACK page_proc(HWND dialog, UINT message, WPARAM w, LPARAM) {
  if (message == WM_COMMAND && LOWORD(w) == ID_FOLDER && HIWORD(w) == EN_CHANGE) {
    char folder[MAX_PATH] = "";
    GetDlgItemTextA(dialog, ID_FOLDER, folder, sizeof folder);
    SetDlgItemTextA(dialog, ID_TEXT2, folder);
    EnableWindow(GetDlgItem(bar, ID_NEXT), folder[0] != 0);
    return TRUE;
  }
  return FALSE;
}

// Keys go to the focus: keep it on Next, or on the folder while Next is off.
void focus_default() {
  HWND next = GetDlgItem(bar, ID_NEXT);
  SetFocus(IsWindowEnabled(next) ? next : GetDlgItem(page, ID_FOLDER));
}

void show_page(int kind) {
  if (page) {
    RemovePropA(page, KIND_PROPERTY);
    DestroyWindow(page);
  }
  page_kind = kind;
  page = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(20 + kind), wizard,
                            page_proc, 0);
  SetPropA(page, KIND_PROPERTY, (HANDLE)(INT_PTR)(kind + 1));
  SetDlgItemTextA(banner, ID_BANNER_TITLE, kind == PAGE_WELCOME ? "Welcome" : "Choose a folder");
  EnableWindow(GetDlgItem(bar, ID_BACK), kind != PAGE_WELCOME);
  EnableWindow(GetDlgItem(bar, ID_NEXT), kind == PAGE_WELCOME);
  if (kind == PAGE_WELCOME)
    SetDlgItemTextA(page, ID_TEXT1, "Welcome to the \"target\".\r\nPress Next \\ go.");
  if (kind == PAGE_LICENCE) {
    SetDlgItemTextA(page, ID_TEXT2, "Two lines\r\nof rich text");
    LOGFONTA large = {};
    large.lfHeight = -20;
    lstrcpyA(large.lfFaceName, "Tahoma");
    SendDlgItemMessageA(page, ID_DECLINE, WM_SETFONT, (WPARAM)CreateFontIndirectA(&large), 0);
  }
  ShowWindow(page, SW_SHOW);
  focus_default();
}

void command(int id) {
  if (id == ID_CANCEL) {
    ask_to_leave();
  } else if (id == ID_BACK && page_kind == PAGE_DIRECTORY) {
    show_page(PAGE_WELCOME);
  } else if (id == ID_NEXT && page_kind == PAGE_WELCOME) {
    show_page(PAGE_DIRECTORY);
  } else if (id == ID_NEXT && page_kind == PAGE_DIRECTORY) {
    exit_code += IsDlgButtonChecked(page, ID_LAUNCH) == BST_CHECKED ? 1 : 0;
    DestroyWindow(main_window);
  }
}

INT_PTR CALLBACK wizard_proc(HWND, UINT message, WPARAM w, LPARAM) {
  if (message == WM_COMMAND) {
    command(LOWORD(w));
    return TRUE;
  }
  if (message == WM_CLOSE) {
    ask_to_leave();
    return TRUE;
  }
  return FALSE;
}

// The bar's buttons act for the wizard; the banner is red for photographs.
INT_PTR CALLBACK part_proc(HWND dialog, UINT message, WPARAM w, LPARAM) {
  if (message == WM_COMMAND && dialog == bar) {
    command(LOWORD(w));
    return TRUE;
  }
  if ((message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) && dialog == banner) {
    SetBkColor((HDC)w, RGB(255, 0, 0));
    return (INT_PTR)red;
  }
  return FALSE;
}

LRESULT CALLBACK main_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      ask_to_leave();
      return 0;
    case WM_SETFOCUS:
      focus_default();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(exit_code);
      return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  bool popup = strstr(command_line, "--popup") != nullptr;
  bool faulty = strstr(command_line, "--faulty") != nullptr;
  const char* code = strrchr(command_line, ' ');
  exit_code = atoi(code ? code + 1 : command_line);
  set_safe_search_order();
  load_system_library("riched20.dll");
  red = CreateSolidBrush(RGB(255, 0, 0));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = main_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = CLASS_NAME;
  RegisterClassA(&wc);
  main_window = CreateWindowExA(
      0, CLASS_NAME, "Target Setup", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
      WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, nullptr, nullptr, instance, nullptr);
  wizard =
      CreateDialogParamA(instance, MAKEINTRESOURCEA(popup ? 13 : 10), main_window, wizard_proc, 0);
  banner = CreateDialogParamA(instance, MAKEINTRESOURCEA(11), wizard, part_proc, 0);
  bar = CreateDialogParamA(instance, MAKEINTRESOURCEA(12), wizard, part_proc, 0);
  show_page(faulty ? PAGE_LICENCE : PAGE_WELCOME);
  ShowWindow(main_window, SW_SHOW);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(wizard, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return (int)msg.wParam;
}
