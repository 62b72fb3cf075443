/* The demo product: one window that says hello. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  (void)instance;
  (void)previous;
  (void)command_line;
  (void)show;
  MessageBoxA(
      NULL,
      "Hello from Orvex Demo 1.0.\n\nThis program was installed by a setup made with orvex-build.",
      "Orvex Demo", MB_OK | MB_ICONINFORMATION);
  return 0;
}
