/* A DLL planted under the name of a system library: when a process loads
   it, it leaves NAME.dll.loaded beside itself and ends the process (which
   would otherwise call into a library that has none of the functions it
   expects). */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char path[MAX_PATH + 8];
  DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    lstrcatA(path, ".loaded");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  TerminateProcess(GetCurrentProcess(), 86);
  return FALSE;
}
