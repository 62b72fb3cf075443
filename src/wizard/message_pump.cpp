#include "wizard/message_pump.h"

#include <windows.h>

#include "wizard/wizard_state.h"

static void (*pump_hook)(void*);
static void* pump_hook_context;

void set_pump_hook(void (*hook)(void* context), void* context) {
  pump_hook = hook;
  pump_hook_context = context;
}

void pump_messages() {
  if (pump_hook) pump_hook(pump_hook_context);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the loop that waits for it.
      PostQuitMessage((int)msg.wParam);
      return;
    }
    HWND dialog = wizard_state.wizard_dialog;
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void wait_for_quit() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
