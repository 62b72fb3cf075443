// The directory page: the destination folder typed or browsed, the space
// the installation needs and the space the drive has.
#include <windows.h>

#include <shlobj.h>
#include <string.h>

#include "base/message_format.h"
#include "base/path_ops.h"
#include "base/user_prompt.h"
#include "engine/folder_checks.h"
#include "orvex/controls.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "package/languages.h"
#include "wizard/button_bar.h"
#include "wizard/markup_display.h"
#include "wizard/pages.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr uint32_t MSG_BROWSE_TITLE = 1;    // (7, 1)
constexpr uint32_t MSG_CHECKING_SPACE = 4;  // (7, 4)
constexpr uint32_t MSG_NOT_ENOUGH_SPACE = 11;
constexpr uint32_t MSG_SPACE_FORMAT = 8;  // (3, 8): "%d" megabytes
constexpr uint64_t MEGABYTE = 1048576;

bool has_flag(uint16_t flag) {
  return wizard_state.active_messages && (wizard_state.active_messages->flags & flag);
}

void show_megabytes(HWND page, int id, uint64_t megabytes) {
  char text[256];
  const char* format = message_text(PAGE_DIRECTORY, MSG_SPACE_FORMAT);
  // The number is formatted as a signed 32-bit value; without the cap, 3,000,000,000 megabytes
  // would come out negative.
  fill_message_number(text, sizeof text, format,
                      (int32_t)(megabytes > 0x7FFFFFFF ? 0x7FFFFFFF : megabytes));
  set_markup_item(page, id, text);
}

// The folder shown in the field: without its trailing backslash.
void show_folder(HWND page) {
  char folder[PATH_SIZE];
  // Strips a copy, so destination_dir keeps its backslash.
  memcpy(folder, wizard_state.destination_dir, PATH_SIZE);
  strip_backslash(folder);
  SetDlgItemTextA(page, ID_FOLDER, folder);
}

void read_folder(HWND page) {
  GetDlgItemTextA(page, ID_FOLDER, wizard_state.destination_dir, PATH_SIZE);
}

int CALLBACK browse_callback(HWND window, UINT message, LPARAM lparam, LPARAM data) {
  const char* start = (const char*)data;
  if (message == BFFM_INITIALIZED) {
    // Changing the current directory doubles as the test that the start folder exists; if it
    // fails, nothing is preselected and OK starts disabled.
    bool usable = start && start[0] && SetCurrentDirectoryA(start);
    if (usable) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, (LPARAM)start);
    SendMessageA(window, BFFM_ENABLEOK, 0, usable);
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    // Virtual folders have no file system path, so OK is turned off while one is selected.
    bool real = data && SHGetPathFromIDListA((LPCITEMIDLIST)lparam, path) && path[0];
    SendMessageA(window, BFFM_ENABLEOK, 0, real);
  }
  return 0;
}

// Appends the product name to a browsed folder unless it ends with it.
void append_product(char* folder) {
  const char* product =
      wizard_state.active_messages ? wizard_state.active_messages->product_name : nullptr;
  if (!has_flag(MT_APPEND_PRODUCT_TO_FOLDER) || !product || !*product) return;
  size_t n = strlen(folder), p = strlen(product);
  // With the product "Demo", "D:\Games" becomes "D:\Games\Demo", and browsing to "D:\Games\Demo"
  // leaves it unchanged.
  if (n >= p && lstrcmpiA(folder + n - p, product) == 0) return;
  // Backslash, name and terminator must all fit, or the folder stays without the name.
  if (n + 1 + p >= PATH_SIZE) return;
  folder[n] = '\\';
  memcpy(folder + n + 1, product, p + 1);
}

void browse(HWND page) {
  WizardState& s = wizard_state;
  read_folder(page);
  // The dialog works on a scratch copy, so cancelling it keeps the typed folder.
  memcpy(s.scratch_path, s.destination_dir, PATH_SIZE);
  if (!browse_for_folder(page, s.scratch_path)) return;
  memcpy(s.destination_dir, s.scratch_path, PATH_SIZE);
  strip_backslash(s.destination_dir);
  append_product(s.destination_dir);
  show_folder(page);
}

// Next: the folder checked, made, and its drive's room compared.
INT_PTR accept(HWND page) {
  WizardState& s = wizard_state;
  // Next takes the field's current text. consume_command keeps the wizard on this page, while the
  // final FALSE lets the button bar record the Next command.
  read_folder(page);
  ResultCode r = validate_directory();
  if (r != RESULT_OK) {
    // FOLDER_DECLINED stays on the page without a message; other failure codes serve directly as
    // the index of their text.
    if (r != FOLDER_DECLINED)
      message_box(message_text(MT_GROUP_GENERAL, (uint32_t)r), MB_ICONINFORMATION);
    return consume_command(page);
  }
  set_markup_item(page, ID_TEXT2, message_text(MT_GROUP_GENERAL, MSG_CHECKING_SPACE));
  set_markup_item(page, ID_TEXT3, "");
  set_markup_item(page, ID_TEXT4, "");
  bool short_of_space = check_disk_space();
  // Replaces the checking notice with the page's own texts: i from 1 to 3 puts messages 3 to 5
  // into the controls ID_TEXT1 + 1 to ID_TEXT1 + 3.
  for (int i = 1; i < 4; ++i)
    set_markup_item(page, ID_TEXT1 + i, message_text(PAGE_DIRECTORY, 2 + i));
  // Too little space is a question, not a refusal: Yes carries on, and another answer stays here.
  if (short_of_space && message_box(message_text(MT_GROUP_GENERAL, MSG_NOT_ENOUGH_SPACE),
                                    MB_ICONQUESTION | MB_YESNO) != IDYES)
    return consume_command(page);
  s.directory_accepted = true;
  return FALSE;
}

void folder_typed(HWND page) {
  char typed[PATH_SIZE];
  GetDlgItemTextA(page, ID_FOLDER, typed, PATH_SIZE);
  // The field sends its ID for focus changes and other notices too; comparing the text avoids
  // measuring the drive again when nothing was typed.
  if (lstrcmpiA(typed, wizard_state.destination_dir) == 0) return;
  memcpy(wizard_state.destination_dir, typed, PATH_SIZE);
  show_disk_space(page);
}

void set_up(HWND page) {
  WizardState& s = wizard_state;
  init_page(page, BUTTON_BACK | BUTTON_NEXT | BUTTON_CANCEL);
  show_folder(page);
  s.directory_accepted = false;
  set_markup_item(page, ID_REQUIRED_LABEL, message_text(PAGE_DIRECTORY, 6));
  set_markup_item(page, ID_AVAILABLE_LABEL, message_text(PAGE_DIRECTORY, 7));
  show_disk_space(page);
  SetDlgItemTextA(page, ID_BROWSE, "...");
  HWND field = GetDlgItem(page, ID_FOLDER);
  // A fixed folder makes the field read-only and disables browsing, so the focus goes to Next. An
  // editable but empty folder puts it in the field instead.
  if (!has_flag(MT_FOLDER_EDITABLE)) {
    if (field) SendMessageA(field, EM_SETREADONLY, TRUE, 0);
    if (HWND button = GetDlgItem(page, ID_BROWSE)) EnableWindow(button, FALSE);
    if (HWND next = bar_button(ID_NEXT)) SetFocus(next);
  } else if (!s.destination_dir[0] && field) {
    SetFocus(field);
  } else if (HWND next = bar_button(ID_NEXT)) {
    SetFocus(next);
  }
}

}  // namespace

void show_disk_space(HWND page) {
  const WizardState& s = wizard_state;
  uint32_t cluster = 1;
  // Must come before required_bytes, which uses the cluster size passed out here.
  uint32_t free = free_space_kb(s.destination_dir, &cluster);
  uint64_t free_kb = free == SPACE_UNKNOWN ? 0 : free;
  if (free == SPACE_PLENTY) free_kb = 4294967296ull;  // shown as 4 TiB
  // Both figures round up to whole megabytes: 1500 KB free shows as 2. Unknown free space shows as
  // 0.
  show_megabytes(page, ID_AVAILABLE, (free_kb + 1023) / 1024);
  show_megabytes(page, ID_REQUIRED, (required_bytes(cluster) + MEGABYTE - 1) / MEGABYTE);
}

bool browse_for_folder(HWND owner, char* path) {
  // The shell allocates the returned item list, so its own allocator must free it. Without that
  // allocator the dialog is not opened.
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return false;
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.pszDisplayName = path;
  info.lpszTitle = message_text(MT_GROUP_GENERAL, MSG_BROWSE_TITLE);
  info.ulFlags = BIF_NEWDIALOGSTYLE;
  info.lpfn = browse_callback;
  // The same buffer gives the callback its start folder and receives the chosen path, so it must
  // hold at least MAX_PATH bytes.
  info.lParam = (LPARAM)path;
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  bool chosen = false;
  if (list) {
    chosen = SHGetPathFromIDListA(list, path) != 0;
    allocator->Free(list);
  }
  allocator->Release();
  return chosen;
}

INT_PTR CALLBACK directory_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    page_base_procedure(page, message, wparam, lparam);
    set_up(page);
    // FALSE tells the dialog manager to leave the focus where set_up put it.
    return FALSE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wparam);
    if (id == COMMAND_NEXT && !in_single_page()) return accept(page);
    // Unlike Next, typing and browsing still pass on to the base procedure afterwards.
    if (id == ID_FOLDER) folder_typed(page);
    if (id == ID_BROWSE) browse(page);
  }
  return page_base_procedure(page, message, wparam, lparam);
}
