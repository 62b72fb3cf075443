/*
 * Directs registry and file calls to the 64-bit side of Windows when base_state.native_64 is set,
 * and otherwise leaves them as a 32-bit program gets them. The registry functions add the view
 * flag to the access they ask for, while NativeFiles switches file system redirection off in its
 * constructor and back in its destructor. Functions that older systems lack are looked up by name,
 * and each caller handles a null result.
 */
#include "base/native_view.h"

#include <string.h>

#include "base/base_state.h"

namespace {

// Values of newer headers.
constexpr REGSAM VIEW_64 = 0x0100;  // KEY_WOW64_64KEY

typedef BOOL(WINAPI* IsWow64Call)(HANDLE, BOOL*);
typedef BOOL(WINAPI* RedirectionOffCall)(void**);
typedef BOOL(WINAPI* RedirectionRevertCall)(void*);
typedef UINT(WINAPI* Wow64FolderCall)(LPSTR, UINT);
typedef LONG(WINAPI* DeleteKeyExCall)(HKEY, LPCSTR, REGSAM, DWORD);

// GetModuleHandleA finds only libraries already loaded in the process and loads nothing.
FARPROC function_of(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  return module ? GetProcAddress(module, name) : nullptr;
}

FARPROC kernel_function(const char* name) { return function_of("kernel32.dll", name); }

// `path` is the system folder or lies below it (compared without case).
bool below_system_folder(const char* path) {
  char system[MAX_PATH];
  UINT n = GetSystemDirectoryA(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  if (!path) return true;
  if (system[n - 1] == '\\') --n;
  // The length test comes first so that path[n] is read only inside the string. With
  // "C:\Windows\System32" n is 19: a path going on with a backslash or ending there passes, while
  // "C:\Windows\System32x" is refused.
  if (strnlen(path, n + 1) < n || (path[n] != 0 && path[n] != '\\')) return false;
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, (int)n, system, (int)n) ==
         CSTR_EQUAL;
}

}  // namespace

bool running_on_wow64() {
  auto is_wow64 = (IsWow64Call)(void*)kernel_function("IsWow64Process");
  BOOL wow64 = FALSE;
  return is_wow64 && is_wow64(GetCurrentProcess(), &wow64) && wow64;
}

REGSAM registry_view() { return base_state.native_64 ? VIEW_64 : 0; }

LONG create_key(HKEY root, const char* path, HKEY* key) {
  return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS | registry_view(), nullptr, key, nullptr);
}

LONG create_key_any_access(HKEY root, const char* path, HKEY* key) {
  if (!base_state.native_64) return RegCreateKeyA(root, path, key);
  // MAXIMUM_ALLOWED asks for whatever rights the key grants the caller, where a fixed set such as
  // KEY_ALL_ACCESS would fail if one right were denied.
  return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED | VIEW_64,
                         nullptr, key, nullptr);
}

LONG open_key_any_access(HKEY root, const char* path, HKEY* key) {
  if (!base_state.native_64) return RegOpenKeyA(root, path, key);
  return RegOpenKeyExA(root, path, 0, MAXIMUM_ALLOWED | VIEW_64, key);
}

LONG open_key(HKEY root, const char* path, REGSAM access, HKEY* key) {
  return RegOpenKeyExA(root, path, 0, access | registry_view(), key);
}

LONG delete_key(HKEY parent, const char* name) {
  // RegDeleteKeyA takes no view; RegDeleteKeyExA (64-bit Windows has it) does.
  if (base_state.native_64)
    if (auto delete_ex = (DeleteKeyExCall)(void*)function_of("advapi32.dll", "RegDeleteKeyExA"))
      return delete_ex(parent, name, VIEW_64, 0);
  return RegDeleteKeyA(parent, name);
}

bool wow64_system_folder(char* out, UINT size) {
  auto folder = (Wow64FolderCall)(void*)kernel_function("GetSystemWow64DirectoryA");
  UINT n = folder ? folder(out, size) : 0;
  // A result of 0 means failure, and one of `size` or more means the buffer was too small, so
  // `out` holds a path only in between.
  return n > 0 && n < size;
}

bool native_system_path(const char* path) {
  return base_state.native_64 && below_system_folder(path);
}

NativeFiles::NativeFiles(const char* path) : previous_(nullptr), off_(false) {
  if (!native_system_path(path)) return;
  auto off = (RedirectionOffCall)(void*)kernel_function("Wow64DisableWow64FsRedirection");
  // Set only when the call succeeded, because only then does previous_ hold a state to give back.
  // Redirection belongs to the thread, so the object must be destroyed on the thread that made it.
  off_ = off && off(&previous_);
}

NativeFiles::~NativeFiles() {
  if (!off_) return;
  if (auto revert = (RedirectionRevertCall)(void*)kernel_function("Wow64RevertWow64FsRedirection"))
    revert(previous_);
}
