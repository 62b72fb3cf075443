// Every message box of the engine goes through show_message_box. Tests can
// give it scripted answers and read what would have been shown.
#pragma once
#include <windows.h>

int show_message_box(HWND owner, const char* text, const char* caption, UINT style);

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
