/* A self-registering component for the registration tests. Registering
   writes HKCU\Software\OrvexTests\Registration\<its file name> with the
   program that registered it and the error mode it ran under;
   unregistering deletes that key. Built with
   CRASH_IN_REGISTRATION, registration writes the key and then faults. */
#include <windows.h>
#include <string.h>

#define REGISTRATION_KEY "Software\\OrvexTests\\Registration\\"

static char own_path[MAX_PATH];

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) GetModuleFileNameA(instance, own_path, sizeof own_path);
  return TRUE;
}

static void own_key(char* key) {
  const char* name = strrchr(own_path, '\\');
  strcpy(key, REGISTRATION_KEY);
  strcat(key, name ? name + 1 : own_path);
}

HRESULT WINAPI DllRegisterServer(void) {
  char key[2 * MAX_PATH], program[MAX_PATH];
  HKEY k;
  DWORD mode = SetErrorMode(0);
  SetErrorMode(mode);
  own_key(key);
  GetModuleFileNameA(NULL, program, sizeof program);
  if (RegCreateKeyA(HKEY_CURRENT_USER, key, &k) == ERROR_SUCCESS) {
    RegSetValueExA(k, "program", 0, REG_SZ, (const BYTE*)program, (DWORD)strlen(program) + 1);
    RegSetValueExA(k, "path", 0, REG_SZ, (const BYTE*)own_path, (DWORD)strlen(own_path) + 1);
    RegSetValueExA(k, "error_mode", 0, REG_DWORD, (const BYTE*)&mode, sizeof mode);
    RegCloseKey(k);
  }
#ifdef CRASH_IN_REGISTRATION
  *(volatile int*)0 = 1;
#endif
  return S_OK;
}

HRESULT WINAPI DllUnregisterServer(void) {
  char key[2 * MAX_PATH];
  own_key(key);
  RegDeleteKeyA(HKEY_CURRENT_USER, key);
  return S_OK;
}
