// The page kinds without work of their own: welcome, information, licence,
// confirmation and the closing page.
#include <windows.h>

#include <string.h>

#include "base/message_format.h"
#include "base/path_ops.h"
#include "base/user_prompt.h"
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

constexpr uint32_t MSG_NEXT_CAPTION = 3;        // (1, 3): Next on the information page
constexpr uint32_t MSG_START_CAPTION = 3;       // (8, 3): Next on the confirmation page
constexpr uint32_t MSG_READ_ONLY_QUESTION = 7;  // (7, 7)
constexpr uint32_t MSG_FOLDER_TEMPLATE = 3;     // (4, 3): "%s" the destination
constexpr uint32_t TEXT_SIZE = 1024;

// The closing text, kept scrambled so that it is no plain string of the
// program: byte i is the text's byte XOR (0x5A + 7 i).
const uint8_t CLOSING_TEXT[] = {
    0x66, 0x03, 0x56, 0x3C, 0x13, 0x09, 0xF1, 0xFB, 0xB2, 0xF1, 0xC1, 0xD4, 0x8E, 0xD0, 0xD2,
    0xA7, 0xAF, 0xB5, 0xF6, 0xE3, 0xC9, 0x8F, 0xCA, 0xF6, 0x08, 0x04, 0x1A, 0x54, 0x72, 0x4C,
    0x4F, 0x58, 0x1A, 0x35, 0x20, 0x2A, 0x76, 0x3F, 0x11, 0x1F, 0x06, 0x16, 0xEE, 0xA7, 0xEC,
    0xF0, 0xF0, 0xCC, 0xDD, 0x91, 0xCC, 0xD0, 0xE6, 0xAE, 0xB8, 0xB4, 0x91, 0x8C, 0xD0, 0x83,
    0x96, 0x6C, 0x7F, 0x33, 0x6D, 0x48, 0x46, 0x4B, 0x59, 0x4A, 0x6A};

// `out` needs one byte more than the table, for the zero. The cast keeps the low eight bits of the
// key: at i = 24, 90 + 168 = 258 becomes 2.
void closing_text(char* out) {
  uint32_t n = sizeof CLOSING_TEXT;
  for (uint32_t i = 0; i < n; ++i) out[i] = (char)(CLOSING_TEXT[i] ^ (uint8_t)(0x5A + 7 * i));
  out[n] = 0;
}

// With `bar` the id is looked up in the button bar, otherwise in the page. A missing control
// leaves the focus where it is.
void focus(HWND page, int id, bool bar) {
  HWND control = bar ? bar_button(id) : GetDlgItem(page, id);
  if (control) SetFocus(control);
}

// Shows the destination folder without its backslash in the confirmation.
void show_destination(HWND page) {
  // strip_backslash changes its argument, so it works on a copy and destination_dir stays as it
  // is. The copy takes PATH_SIZE bytes whatever the path's length.
  char folder[PATH_SIZE];
  memcpy(folder, wizard_state.destination_dir, PATH_SIZE);
  strip_backslash(folder);
  char text[TEXT_SIZE];
  fill_message(text, sizeof text, message_text(PAGE_CONFIRMATION, MSG_FOLDER_TEMPLATE), folder);
  // Has to come after init_page, which writes the page's messages into the text controls with
  // their "%s" unfilled.
  set_markup_item(page, ID_TEXT2, text);
}

}  // namespace

INT_PTR CALLBACK welcome_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_INITDIALOG) return page_base_procedure(page, message, wparam, lparam);
  page_base_procedure(page, message, wparam, lparam);
  // Back is asked for even here; init_page removes it when the page is first in the sequence.
  init_page(page, BUTTON_BACK | BUTTON_NEXT | BUTTON_CANCEL);
  focus(page, ID_NEXT, true);
  // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it to a
  // control of its own choice. The other pages here return FALSE for the same reason.
  return FALSE;
}

INT_PTR CALLBACK information_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_INITDIALOG) return page_base_procedure(page, message, wparam, lparam);
  page_base_procedure(page, message, wparam, lparam);
  init_page(page, BUTTON_BACK | BUTTON_NEXT | BUTTON_CANCEL);
  const char* next = message_text(PAGE_INFORMATION, MSG_NEXT_CAPTION);
  // An empty message keeps the standard caption that init_page has just set.
  if (*next && bar_button(ID_NEXT)) SetWindowTextA(bar_button(ID_NEXT), next);
  focus(page, ID_NEXT, true);
  return FALSE;
}

INT_PTR CALLBACK licence_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    page_base_procedure(page, message, wparam, lparam);
    // Next is left out to agree with the preselected ID_DECLINE; the WM_COMMAND branch below
    // enables it.
    init_page(page, BUTTON_BACK | BUTTON_CANCEL);
    set_markup_item(page, ID_ACCEPT, message_text(PAGE_LICENCE, 4));
    set_markup_item(page, ID_DECLINE, message_text(PAGE_LICENCE, 5));
    CheckRadioButton(page, ID_ACCEPT, ID_DECLINE, ID_DECLINE);
    focus(page, ID_CANCEL, true);
    return FALSE;
  }
  if (message == WM_COMMAND && (LOWORD(wparam) == ID_ACCEPT || LOWORD(wparam) == ID_DECLINE)) {
    HWND next = bar_button(ID_NEXT);
    // Runs for both radio buttons, so going back from ID_ACCEPT to ID_DECLINE disables Next again.
    if (next) EnableWindow(next, LOWORD(wparam) == ID_ACCEPT);
    return FALSE;
  }
  return page_base_procedure(page, message, wparam, lparam);
}

INT_PTR CALLBACK confirmation_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    page_base_procedure(page, message, wparam, lparam);
    init_page(page, BUTTON_BACK | BUTTON_NEXT | BUTTON_CANCEL);
    show_destination(page);
    set_button_text(2, MSG_START_CAPTION);
    focus(page, ID_NEXT, true);
    return FALSE;
  }
  // Yes lets Next go on to the base procedure; any other answer consumes the command, so the page
  // stays. Without a question text Next goes ahead unasked.
  if (message == WM_COMMAND && LOWORD(wparam) == ID_NEXT && wizard_state.readonly_targets) {
    const char* question = message_text(MT_GROUP_GENERAL, MSG_READ_ONLY_QUESTION);
    if (*question && message_box(question, MB_ICONQUESTION | MB_YESNO) != IDYES)
      return consume_command(page);
  }
  return page_base_procedure(page, message, wparam, lparam);
}

INT_PTR CALLBACK closing_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    page_base_procedure(page, message, wparam, lparam);
    init_page(page, BUTTON_CANCEL | CANCEL_WITHOUT_CONFIRMATION);
    HWND back = bar_button(ID_BACK), next = bar_button(ID_NEXT);
    HWND cancel = bar_button(ID_CANCEL);
    if (back) ShowWindow(back, SW_HIDE);
    if (next) {
      ShowWindow(next, SW_HIDE);
      // The default button moves from Next to Cancel in three steps: both button styles and the
      // bar's default id. DM_SETDEFID alone could leave two buttons drawn as default.
      SendMessageA(next, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (cancel) SendMessageA(cancel, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (wizard_state.button_bar) SendMessageA(wizard_state.button_bar, DM_SETDEFID, ID_CANCEL, 0);
    char text[sizeof CLOSING_TEXT + 1];
    closing_text(text);
    set_markup_item(page, ID_CLOSING_TEXT, text);
    focus(page, ID_CANCEL, true);
    return FALSE;
  }
  // Both buttons end the page as Cancel, because run_wizard stops when this page kind returns
  // COMMAND_CANCEL. Consuming the command keeps the button bar from handling it as well.
  if (message == WM_COMMAND && (LOWORD(wparam) == ID_NEXT || LOWORD(wparam) == ID_CANCEL)) {
    wizard_state.wizard_command = COMMAND_CANCEL;
    return consume_command(page);
  }
  return page_base_procedure(page, message, wparam, lparam);
}
