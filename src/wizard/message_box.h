// The engine's message boxes: owned by the wizard (or the main window) and
// captioned with the product title. Every box goes through
// show_message_box; tests can give it scripted answers and read what would
// have been shown.
#pragma once
#include <windows.h>
#include <stdint.h>

int show_message_box(HWND owner, const char* text, const char* caption, UINT style);

// The box of the run: owner and caption (7, 0) added. The folders below
// reach it through base/user_prompt.h.
int wizard_message_box(const char* text, unsigned style);

// Asks question (7, question); on Yes shows information (7, information)
// when given. True to go ahead; an empty question goes ahead.
bool confirm(uint32_t question, uint32_t information);

// Test hook: while a script is set, no box is shown; each call is reported to
// `record` (when given) and answered with the next answer, then IDYES/IDOK.
struct MessageBoxScript {
  const int* answers;
  int count;
  int next;
  void (*record)(void* context, const char* text, const char* caption, UINT style, int answer);
  void* context;
};
void set_message_box_script(MessageBoxScript* script);
