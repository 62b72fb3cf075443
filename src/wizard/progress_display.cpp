#include "wizard/progress_display.h"

#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include "engine/install_paths.h"
#include "wizard/wizard_state.h"

namespace {

constexpr size_t SHOWN_PATH_LENGTH = 30;

// Every change repaints: the figure is written only when it changes.
int shown_percent = -1;

HWND progress_page() {
  HWND page = wizard_state.page_window;
  return page && IsWindow(page) ? page : nullptr;
}

}  // namespace

void init_progress(HWND page) {
  shown_percent = -1;
  SendDlgItemMessageA(page, CONTROL_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

void show_progress(int percent) {
  HWND page = progress_page();
  if (!page) return;
  if (percent > 100) percent = 100;
  if (percent == shown_percent) return;
  shown_percent = percent;
  char text[16];
  wsprintfA(text, "%d%%", percent);
  SetDlgItemTextA(page, CONTROL_PERCENT, text);
  SendDlgItemMessageA(page, CONTROL_PROGRESS_BAR, PBM_SETPOS, (WPARAM)percent, 0);
}

void show_current_file(const char* path) {
  HWND page = progress_page();
  if (!page) return;
  char shown[PATH_SIZE];
  size_t n = strnlen(path, PATH_SIZE - 1);
  memcpy(shown, path, n);
  shown[n] = 0;
  shorten_path(shown, SHOWN_PATH_LENGTH);
  SetDlgItemTextA(page, CONTROL_CURRENT_FILE, shown);
}
