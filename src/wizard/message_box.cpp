#include "wizard/message_box.h"

static MessageBoxScript* active_script;

void set_message_box_script(MessageBoxScript* script) { active_script = script; }

static int default_answer(UINT style) {
  UINT buttons = style & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

int show_message_box(HWND owner, const char* text, const char* caption, UINT style) {
  MessageBoxScript* s = active_script;
  if (!s) return MessageBoxA(owner, text, caption, style);
  int answer = s->next < s->count ? s->answers[s->next] : default_answer(style);
  s->next++;
  if (s->record) s->record(s->context, text, caption, style, answer);
  return answer;
}
