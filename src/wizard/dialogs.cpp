/*
 * Formats the wizard's failure text and asks the restart question, both with texts from the
 * message table. ask_for_restart runs a modal dialog; restart_procedure fills in its texts at
 * WM_INITDIALOG and ends it with the ID of the pressed button, which decides the answer.
 */
#include "wizard/dialogs.h"

#include "base/message_format.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "package/languages.h"
#include "wizard/markup_display.h"
#include "wizard/page_controls.h"
#include "wizard/wizard_frame.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr uint32_t MSG_RESTART_QUESTION = 8;  // (6, 8)
constexpr uint32_t MSG_RESTART_BUTTON = 6;    // (8, 6)
constexpr uint32_t MSG_CANCEL_BUTTON = 2;     // (8, 2)

INT_PTR CALLBACK restart_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    set_font_on_children(dialog, wizard_state.wizard_font);
    SetWindowTextA(dialog, message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE));
    SetDlgItemTextA(dialog, IDOK, message_text(MT_GROUP_BUTTONS, MSG_RESTART_BUTTON));
    SetDlgItemTextA(dialog, IDCANCEL, message_text(MT_GROUP_BUTTONS, MSG_CANCEL_BUTTON));
    set_markup_item(dialog, TEMPLATE_RESTART_TEXT, message_text(PAGE_FINISH, MSG_RESTART_QUESTION));
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    // Escape and the close box also arrive as IDCANCEL, so closing the dialog counts as no
    // restart.
    EndDialog(dialog, LOWORD(wparam));
    return TRUE;
  }
  return handle_text_notifications(dialog, message, wparam, lparam);
}

}  // namespace

void format_error_message(char* out, uint32_t index) {
  // The text comes from the package: only its first "%s" takes the value.
  fill_message(out, ERROR_TEXT_SIZE, message_text(MT_GROUP_GENERAL, index),
               wizard_state.error_argument);
}

bool ask_for_restart() {
  const WizardState& s = wizard_state;
  // A table with an empty question means no dialog and no restart.
  if (!*message_text(PAGE_FINISH, MSG_RESTART_QUESTION)) return false;
  // DialogBoxParamA returns 0 or -1 when it fails, so a dialog that cannot be shown also counts as
  // no.
  return DialogBoxParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_RESTART), s.wizard_dialog,
                         restart_procedure, 0) == IDOK;
}
