#include "wizard/message_pump.h"

#include <windows.h>

#include "wizard/wizard_state.h"

namespace {

// How long a long operation may leave the queue unread. Every look is a
// round trip to the window system, and a decode would look at every block,
// far more often than a click or a repaint needs an answer.
constexpr DWORD LOOK_PERIOD_MS = 10;

DWORD looked_at;
bool looked;

void (*pump_hook)(void*);
void* pump_hook_context;

// The wizard's dialogs, in the order a message is offered to them.
bool dialog_message(MSG* msg) {
  const WizardState& s = wizard_state;
  HWND dialogs[] = {s.wizard_dialog, s.page_window, s.button_bar, s.banner_window, s.panel_window};
  for (HWND dialog : dialogs)
    if (dialog && IsDialogMessageA(dialog, msg)) return true;
  return false;
}

// The messages waiting (with `wait`, at least one).
void serve(bool wait) {
  MSG msg;
  if (!wait && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
  do {
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      wizard_state.wizard_command = COMMAND_CANCEL;
    } else if (!dialog_message(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

}  // namespace

void set_pump_hook(void (*hook)(void* context), void* context) {
  pump_hook = hook;
  pump_hook_context = context;
}

void pump_messages(bool wait) {
  if (pump_hook) pump_hook(pump_hook_context);
  serve(wait);
}

void keep_windows_alive() {
  if (pump_hook) pump_hook(pump_hook_context);
  DWORD now = GetTickCount();
  if (looked && now - looked_at < LOOK_PERIOD_MS) return;
  looked = true;
  looked_at = now;
  serve(false);
}

void wait_for_quit() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
