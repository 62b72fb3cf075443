/*
 * Lets the user pick the language in a modal list dialog. choose_language counts the languages
 * that can be shown and opens the dialog only when there is a real choice. The dialog procedure
 * switches the active language at each new selection and redraws its texts in it. The result
 * travels back through EndDialog as index + 1, which keeps language 0 apart from a cancelled
 * dialog.
 */
#include "wizard/language_dialog.h"

#include "orvex/message_table_format.h"
#include "package/language_choice.h"
#include "package/languages.h"
#include "render/package_font.h"
#include "wizard/page_controls.h"
#include "wizard/wizard_frame.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr uint32_t MSG_OK_BUTTON = 4;      // (8, 4)
constexpr uint32_t MSG_CANCEL_BUTTON = 2;  // (8, 2)

// The dialog speaks the language selected in it.
void show_texts(HWND dialog) {
  SetWindowTextA(dialog, message_text(MT_GROUP_GENERAL, MSG_LANGUAGE_TITLE));
  SetDlgItemTextA(dialog, TEMPLATE_LANGUAGE_PROMPT,
                  message_text(MT_GROUP_GENERAL, MSG_LANGUAGE_PROMPT));
  SetDlgItemTextA(dialog, IDOK, message_text(MT_GROUP_BUTTONS, MSG_OK_BUTTON));
  SetDlgItemTextA(dialog, IDCANCEL, message_text(MT_GROUP_BUTTONS, MSG_CANCEL_BUTTON));
}

// Languages that cannot be shown are skipped, so a row's position can differ from its language
// index; the index is stored as the row's item data. If `preselected` is itself skipped, no row
// starts selected.
void fill_list(HWND list, int preselected) {
  const WizardState& s = wizard_state;
  for (int i = 0; i < s.language_count; ++i) {
    if (!language_shown(s.language_choice, i, GetACP())) continue;
    LRESULT at =
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)language_record_name(s.language_choice, i));
    SendMessageA(list, LB_SETITEMDATA, at, i);
    if (i == preselected) SendMessageA(list, LB_SETCURSEL, at, 0);
  }
}

// Returns the language index, not the row, or -1 when nothing is selected.
int selected_language(HWND dialog) {
  HWND list = GetDlgItem(dialog, TEMPLATE_LANGUAGE_LIST);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return at == LB_ERR ? -1 : (int)SendMessageA(list, LB_GETITEMDATA, at, 0);
}

INT_PTR CALLBACK language_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    set_font_on_children(dialog, (HFONT)lparam);
    fill_list(GetDlgItem(dialog, TEMPLATE_LANGUAGE_LIST), wizard_state.current_language);
    show_texts(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // Without a selection OK and a double click do nothing, as `chosen` is -1; Cancel still closes
  // the dialog.
  int id = LOWORD(wparam), chosen = selected_language(dialog);
  if (id == TEMPLATE_LANGUAGE_LIST && chosen >= 0 && HIWORD(wparam) == LBN_SELCHANGE) {
    select_language(chosen);
    show_texts(dialog);
  } else if (id == IDCANCEL || (chosen >= 0 && (id == IDOK || (id == TEMPLATE_LANGUAGE_LIST &&
                                                               HIWORD(wparam) == LBN_DBLCLK)))) {
    EndDialog(dialog, id == IDCANCEL ? 0 : chosen + 1);
  }
  return TRUE;
}

}  // namespace

int choose_language(int preselected) {
  const WizardState& s = wizard_state;
  int offered = 0;
  for (int i = 0; i < s.language_count; ++i)
    offered += language_shown(s.language_choice, i, GetACP()) ? 1 : 0;
  // Leaves before any font or window is made.
  if (offered < 2) return preselected;
  select_language(preselected);
  HFONT font = create_package_font(s.header.font);
  // The dialog ends with the language + 1, or 0 when closed; a dialog that
  // cannot be made (-1) leaves the language preselected.
  INT_PTR result = DialogBoxParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_LANGUAGE), nullptr,
                                   language_procedure, (LPARAM)font);
  // The dialog is modal, so its controls are gone by now and the font is free to delete.
  if (font) DeleteObject(font);
  if (result < 0) {
    select_language(preselected);
    return preselected;
  }
  // A cancelled dialog gives 0 and so -1; picking language 2 gives 3 and so 2.
  return (int)result - 1;
}
