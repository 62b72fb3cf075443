// The installation page, which drives the installation, and the finish
// page, which reports its outcome.
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include "base/message_format.h"
#include "base/result_codes.h"
#include "engine/installation.h"
#include "engine/programs.h"
#include "orvex/controls.h"
#include "orvex/items.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "package/languages.h"
#include "wizard/button_bar.h"
#include "wizard/dialogs.h"
#include "wizard/markup_display.h"
#include "wizard/message_box.h"
#include "wizard/pages.h"
#include "wizard/progress_display.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

// Message numbers count within their group, the first number of each pair: 5 is a button caption
// in group 8 but the failure text in group 6.
constexpr uint32_t MSG_CANCEL_CAPTION = 5;  // (8, 5)
constexpr uint32_t MSG_STOP_INSTALLATION = 13;
constexpr uint32_t MSG_STOPPED = 15;
constexpr uint32_t MSG_FAILURE = 5;           // (6, 5), "%s" the reason
constexpr uint32_t MSG_DOCUMENTS_BUTTON = 6;  // (6, 6)
constexpr uint32_t MSG_LAUNCH_OPTION = 7;     // (6, 7)
constexpr uint32_t MSG_RESTART_QUESTION = 9;  // (6, 9)

HWND item(HWND page, int id) { return GetDlgItem(page, id); }

// Does nothing when the page has no such control, so callers need not check first.
void show_item(HWND page, int id, bool shown) {
  if (HWND control = item(page, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// The progress controls are set up before the installation starts. In a single page this returns
// early and does not start it. When starting fails, the command is set as if Next had been chosen,
// without waiting for the user.
void installation_set_up(HWND page) {
  WizardState& s = wizard_state;
  init_page(page, BUTTON_CANCEL);
  init_progress(page);
  set_button_text(4, MSG_CANCEL_CAPTION);
  if (HWND cancel = bar_button(ID_CANCEL)) SetFocus(cancel);
  if (in_single_page()) return;
  if (!start_installation()) s.wizard_command = COMMAND_NEXT;
}

// Rect of a control in its page's coordinates.
RECT control_rect(HWND page, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // GetWindowRect answers in screen coordinates. The RECT is passed as two points, so both corners
  // move into the page's coordinates, which SetWindowPos expects for a child window.
  MapWindowPoints(nullptr, page, (POINT*)&r, 2);
  return r;
}

// Reveals the optional controls that finish_set_up hid. Each needs its flag, a caption and the
// control itself; without active messages the flags are 0 and both stay hidden.
void show_success(HWND page) {
  const WizardState& s = wizard_state;
  uint16_t flags = s.active_messages ? s.active_messages->flags : 0;
  bool documents = false;
  const char* documents_caption = message_text(PAGE_FINISH, MSG_DOCUMENTS_BUTTON);
  if ((flags & MT_FINISH_DOCUMENT_BUTTON) && *documents_caption && item(page, ID_DOCUMENTS)) {
    SetWindowTextA(item(page, ID_DOCUMENTS), documents_caption);
    show_item(page, ID_DOCUMENTS, true);
    documents = true;
  }
  const char* launch_caption = message_text(PAGE_FINISH, MSG_LAUNCH_OPTION);
  HWND launch = item(page, ID_LAUNCH);
  // No launch option while restart_state is set, which finish_set_up decides before it calls this.
  if (s.restart_state == 0 && (flags & MT_FINISH_LAUNCH_OPTION) && *launch_caption && launch) {
    SetWindowTextA(launch, launch_caption);
    show_item(page, ID_LAUNCH, true);
    HWND button = item(page, ID_DOCUMENTS);
    // With no documents button and an empty message 3, the launch option moves up to the button's
    // row and keeps its left edge: from (20, 150), with the button's top at 100, it goes to (20,
    // 100).
    if (!documents && !*message_text(PAGE_FINISH, 3) && button) {
      RECT from = control_rect(page, launch), to = control_rect(page, button);
      SetWindowPos(launch, nullptr, from.left, to.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
      set_markup_item(page, ID_TEXT2, message_text(PAGE_FINISH, 4));
      set_markup_item(page, ID_TEXT3, "");
    }
  }
  set_markup_item(page, ID_TEXT4, "");
  run_programs(STAGE_2, RUN_ALL, true);
}

// Invalid data alone gets the argument in front and the stream detail behind; any other code is
// just its formatted message.
void failure_reason(char* out) {
  const WizardState& s = wizard_state;
  if (s.result_code != RESULT_INVALID_DATA) {
    format_error_message(out, (uint32_t)s.result_code);
    return;
  }
  char reason[ERROR_TEXT_SIZE];
  format_error_message(reason, RESULT_INVALID_DATA);
  const char* argument = s.error_argument;
  char detail[32] = "";
  if (s.stream_detail) wsprintfA(detail, " (error %4.4X)", s.stream_detail);
  // The precisions bound the text: 500 + 2 + 480 + at most 17 for the detail makes 999 characters,
  // below the 1024 that wsprintfA writes at most. A detail of 0x1F reads " (error 001F)".
  wsprintfA(out, "%.500s%s%.480s%s", argument, *argument ? ": " : "", reason, detail);
}

void show_failure(HWND page) {
  WizardState& s = wizard_state;
  HWND first = item(page, ID_TEXT1), third = item(page, ID_TEXT3);
  // Stretches the first text over the space of the two hidden below it: a top of 40 and a bottom
  // of 200 give a height of 160.
  if (first && third) {
    RECT top = control_rect(page, first), bottom = control_rect(page, third);
    SetWindowPos(first, nullptr, 0, 0, top.right - top.left, bottom.bottom - top.top,
                 SWP_NOZORDER | SWP_NOMOVE);
  }
  show_item(page, ID_TEXT2, false);
  show_item(page, ID_TEXT3, false);
  if (s.result_code == RESULT_STOPPED) {
    set_markup_item(page, ID_TEXT1, message_text(MT_GROUP_GENERAL, MSG_STOPPED));
  } else {
    char reason[ERROR_TEXT_SIZE], text[ERROR_TEXT_SIZE];
    failure_reason(reason);
    fill_message(text, sizeof text, message_text(PAGE_FINISH, MSG_FAILURE), reason);
    set_markup_item(page, ID_TEXT1, text);
  }
  // Set for every failure shown here, not only for a stop by the user.
  s.user_aborted = true;
}

void finish_set_up(HWND page) {
  WizardState& s = wizard_state;
  if (*message_text(PAGE_FINISH, MSG_RESTART_QUESTION)) s.restart_state = 1;
  // A restart is considered only after success, so this must follow the line that sets the state
  // and precede show_success, which reads it.
  if (s.result_code != RESULT_OK) s.restart_state = 0;
  init_page(page, BUTTON_NEXT | CANCEL_WITHOUT_CONFIRMATION);
  set_markup_item(page, ID_TEXT4, "");
  show_item(page, ID_DOCUMENTS, false);
  show_item(page, ID_LAUNCH, false);
  CheckDlgButton(page, ID_LAUNCH, s.launch_at_end ? BST_CHECKED : BST_UNCHECKED);
  // An item that was not replaced turns success into a failure, so this check must come before the
  // choice of what to show.
  if (s.result_code == RESULT_OK && any_item_not_replaced()) s.result_code = RESULT_ACCESS_DENIED;
  if (s.result_code == RESULT_OK)
    show_success(page);
  else
    show_failure(page);
  if (HWND next = bar_button(ID_NEXT)) SetFocus(next);
}

}  // namespace

INT_PTR CALLBACK installation_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    page_base_procedure(page, message, wparam, lparam);
    installation_set_up(page);
    return in_single_page() ? FALSE : TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL && !in_single_page()) {
    WizardState& s = wizard_state;
    // A silent run is not stopped from its window: nobody would be asked.
    if (s.silent_mode) return consume_command(page);
    // On No nothing changes and the installation goes on.
    if (confirm(MSG_STOP_INSTALLATION, MSG_STOPPED)) {
      s.wizard_command = COMMAND_CANCEL;
      abort_installation();
      s.user_aborted = true;
    }
    return consume_command(page);
  }
  return page_base_procedure(page, message, wparam, lparam);
}

INT_PTR CALLBACK finish_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    page_base_procedure(page, message, wparam, lparam);
    finish_set_up(page);
    // FALSE keeps the focus that finish_set_up gave to the Next button; TRUE would let the dialog
    // manager choose.
    return FALSE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wparam);
    // Next and Cancel both end the wizard from here.
    if (id == COMMAND_NEXT || id == COMMAND_CANCEL) {
      wizard_state.wizard_command = COMMAND_CANCEL;
      return consume_command(page);
    }
    if (id == ID_DOCUMENTS) {
      run_programs(STAGE_4, RUN_DOCUMENTS, true);
      return consume_command(page);
    }
    if (id == ID_LAUNCH) {
      wizard_state.launch_at_end = IsDlgButtonChecked(page, ID_LAUNCH) == BST_CHECKED;
      return consume_command(page);
    }
  }
  return page_base_procedure(page, message, wparam, lparam);
}
