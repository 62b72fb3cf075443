/* The demo's self-registering component. Setup registers it after
   installing it; registering records where it lies under
   HKEY_CURRENT_USER\Software\Orvex Demo\Component, unregistering removes
   that key again. */
#include <windows.h>
#include <string.h>

#define COMPONENT_KEY "Software\\Orvex Demo\\Component"

static char own_path[MAX_PATH];

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) GetModuleFileNameA(instance, own_path, sizeof own_path);
  return TRUE;
}

HRESULT WINAPI DllRegisterServer(void) {
  HKEY key;
  if (RegCreateKeyA(HKEY_CURRENT_USER, COMPONENT_KEY, &key) != ERROR_SUCCESS) return E_FAIL;
  LONG r =
      RegSetValueExA(key, "Path", 0, REG_SZ, (const BYTE*)own_path, (DWORD)strlen(own_path) + 1);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT WINAPI DllUnregisterServer(void) {
  LONG r = RegDeleteKeyA(HKEY_CURRENT_USER, COMPONENT_KEY);
  return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}
