/* The program the example setup installs: it says hello and ends. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  (void)instance;
  (void)previous;
  (void)show;
  /* "/quiet" ends at once: a started program that shows nothing. */
  if (lstrcmpiA(command_line, "/quiet") == 0) return 0;
  MessageBoxA(NULL, "Hello from a program built and packaged by CMake.", "Orvex Hello",
              MB_OK | MB_ICONINFORMATION);
  return 0;
}
