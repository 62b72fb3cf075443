/*
 * Writes the percentage, the bar and the current file's name into wizard_state.page_window, and
 * does nothing while that window does not exist. init_progress must run for each new page, as it
 * forgets what the previous one showed; after that the two show functions drop updates that change
 * nothing or come too soon.
 */
#include "wizard/progress_display.h"

#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include "engine/install_paths.h"
#include "orvex/controls.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr size_t SHOWN_PATH_LENGTH = 30;

// Every change repaints: the figure is written only when it changes, and
// the file's name at most every SHOW_FILE_INTERVAL ms (nobody reads faster).
constexpr DWORD SHOW_FILE_INTERVAL = 100;
int shown_percent = -1;
DWORD file_shown_at;
bool file_shown;

HWND progress_page() {
  HWND page = wizard_state.page_window;
  return page && IsWindow(page) ? page : nullptr;
}

}  // namespace

void init_progress(HWND page) {
  // No percentage equals -1, so a first show_progress(0) is written too.
  shown_percent = -1;
  file_shown = false;
  SendDlgItemMessageA(page, ID_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

void show_progress(int percent) {
  HWND page = progress_page();
  if (!page) return;
  // Limited before the comparison, so that 101 after 100 repaints nothing.
  if (percent > 100) percent = 100;
  if (percent == shown_percent) return;
  shown_percent = percent;
  char text[16];
  wsprintfA(text, "%d%%", percent);
  SetDlgItemTextA(page, ID_PERCENT, text);
  SendDlgItemMessageA(page, ID_PROGRESS, PBM_SETPOS, (WPARAM)percent, 0);
}

void show_current_file(const char* path) {
  HWND page = progress_page();
  if (!page) return;
  DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32 ms.
  if (file_shown && now - file_shown_at < SHOW_FILE_INTERVAL) return;
  file_shown = true;
  file_shown_at = now;
  char shown[PATH_SIZE];
  // shorten_path works in place, so it gets a copy; the limit leaves room for the zero.
  size_t n = strnlen(path, PATH_SIZE - 1);
  memcpy(shown, path, n);
  shown[n] = 0;
  shorten_path(shown, SHOWN_PATH_LENGTH);
  SetDlgItemTextA(page, ID_CURRENT_FILE, shown);
}
