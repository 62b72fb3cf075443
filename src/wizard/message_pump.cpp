#include "wizard/message_pump.h"

#include <windows.h>

#include "app/run_state.h"

void pump_messages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the loop that waits for it.
      PostQuitMessage((int)msg.wParam);
      return;
    }
    if (run_state.wizard_dialog && IsDialogMessageA(run_state.wizard_dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
