/* A self-registering 64-bit component of the tests' 64-bit product. Its
   registration is a key of its own, written by whichever process loads it:
   only the native regsvr32 can, and it writes the 64-bit view. */
#include <windows.h>

static const char KEY[] = "Software\\OrvexTests\\NativeComponent";

__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) !=
      ERROR_SUCCESS)
    return E_FAIL;
  DWORD one = 1;
  RegSetValueExA(key, "Registered", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
  RegCloseKey(key);
  return S_OK;
}

__declspec(dllexport) HRESULT __stdcall DllUnregisterServer(void) {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, KEY);
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
