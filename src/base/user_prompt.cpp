/*
 * Gets an answer from the installed hook or, with no hook set, from the style bits alone, then
 * logs the text with that answer. The hook pointer is the only state kept here.
 */
#include "base/user_prompt.h"

#include <windows.h>

#include "base/install_log.h"

namespace {

MessageBoxHook box_hook;

const char* answer_name(int answer) {
  switch (answer) {
    case IDYES:
      return "yes";
    case IDNO:
      return "no";
    case IDCANCEL:
      return "cancel";
    case IDRETRY:
      return "retry";
    default:
      return "ok";
  }
}

void log_box(const char* text, unsigned style, int answer) {
  // A box with only an OK button offers no choice, so its answer is left out; the precision caps
  // the logged text at 900 characters.
  if ((style & MB_TYPEMASK) == MB_OK)
    log_line("message: %.900s", text);
  else
    log_line("question: %.900s -> %s", text, answer_name(answer));
}

}  // namespace

void set_message_box_hook(MessageBoxHook hook) { box_hook = hook; }

int message_box(const char* text, unsigned style) {
  int answer = box_hook ? box_hook(text, style) : default_box_answer(style);
  log_box(text, style, answer);
  return answer;
}

int default_box_answer(unsigned style) {
  // For example, MB_YESNO | MB_DEFBUTTON2 gives IDNO, and MB_YESNO alone gives IDYES.
  bool second = (style & MB_DEFMASK) == MB_DEFBUTTON2;
  switch (style & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return second ? IDNO : IDYES;
    case MB_OKCANCEL:
      return second ? IDCANCEL : IDOK;
    case MB_RETRYCANCEL:
      return second ? IDCANCEL : IDRETRY;
    default:
      return IDOK;
  }
}

int answer_without_asking(const char* text, unsigned style, int answer) {
  log_box(text, style, answer);
  return answer;
}
