#include "base/user_prompt.h"

#include <windows.h>

static MessageBoxHook box_hook;

void set_message_box_hook(MessageBoxHook hook) { box_hook = hook; }

int message_box(const char* text, unsigned style) {
  return box_hook ? box_hook(text, style) : default_box_answer(style);
}

int default_box_answer(unsigned style) {
  unsigned buttons = style & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}
