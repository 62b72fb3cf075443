/* A program planted where a careless command line would find it: it
   appends its command line to C:\orvex-planted.txt, which no test wants
   to see. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)instance;
  (void)previous;
  (void)line;
  (void)show;
  HANDLE out = CreateFileA("C:\\orvex-planted.txt", FILE_APPEND_DATA, FILE_SHARE_READ, NULL,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  const char* text = GetCommandLineA();
  DWORD written = 0;
  WriteFile(out, text, lstrlenA(text), &written, NULL);
  WriteFile(out, "\r\n", 2, &written, NULL);
  CloseHandle(out);
  return 0;
}
