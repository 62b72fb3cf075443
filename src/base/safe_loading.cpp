/*
 * Restricts where libraries are searched for and builds full paths in the system and Windows
 * folders. set_safe_search_order has to run before the loading functions, because it sets
 * search_flags_known, which load_library_beside reads to choose its call. The other functions join
 * a folder and a name in a local or caller's buffer and give up when the result does not fit.
 */
#include "base/safe_loading.h"

#include <string.h>

namespace {

// Values of the newer headers, for systems whose SDK lacks them.
constexpr DWORD SEARCH_SYSTEM32 = 0x00000800;        // LOAD_LIBRARY_SEARCH_SYSTEM32
constexpr DWORD SEARCH_DLL_LOAD_DIR = 0x00000100;    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
constexpr DWORD SEARCH_DEFAULT_DIRS = 0x00001000;    // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
constexpr DWORD SAFE_SEARCH_MODE = 0x00000001;       // BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE
constexpr DWORD SEARCH_MODE_PERMANENT = 0x00008000;  // BASE_SEARCH_PATH_PERMANENT

typedef BOOL(WINAPI* DefaultDirectoriesCall)(DWORD);
typedef BOOL(WINAPI* DllDirectoryCall)(LPCSTR);
typedef BOOL(WINAPI* SearchModeCall)(DWORD);

// Whether the search flags of LoadLibraryEx exist here: they came with
// SetDefaultDllDirectories.
bool search_flags_known;

// Looking functions up by name lets the program start on systems whose kernel32 lacks them; the
// result is then null.
FARPROC kernel_function(const char* name) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  return kernel ? GetProcAddress(kernel, name) : nullptr;
}

// folder + '\' + name into out; false when it does not fit.
bool join(char* out, size_t size, UINT folder_length, const char* name) {
  // folder_length is the result of a Windows folder call: 0 means failure, and a value of size or
  // more means the buffer was too small.
  if (folder_length == 0 || folder_length >= size) return false;
  size_t n = folder_length;
  if (out[n - 1] != '\\') out[n++] = '\\';
  size_t name_length = strlen(name);
  // Equality is refused as well, because the terminator needs a byte.
  if (n + name_length >= size) return false;
  memcpy(out + n, name, name_length + 1);
  return true;
}

bool in_system_folder(char* out, size_t size, const char* name) {
  return join(out, size, GetSystemDirectoryA(out, (UINT)size), name);
}

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void set_safe_search_order() {
  auto defaults = (DefaultDirectoriesCall)(void*)kernel_function("SetDefaultDllDirectories");
  if (defaults && defaults(SEARCH_SYSTEM32)) {
    // Set only when the call succeeded; until then load_library_beside passes no search flags.
    search_flags_known = true;
  } else if (auto directory = (DllDirectoryCall)(void*)kernel_function("SetDllDirectoryA")) {
    directory("");
  }
  if (auto mode = (SearchModeCall)(void*)kernel_function("SetSearchPathMode"))
    mode(SAFE_SEARCH_MODE | SEARCH_MODE_PERMANENT);
  load_system_library("msimg32.dll");
}

HMODULE load_system_library(const char* name) {
  char path[MAX_PATH];
  return in_system_folder(path, sizeof path, name) ? LoadLibraryA(path) : nullptr;
}

HMODULE load_bound_library(const char* name) {
  // The presence of ActivateActCtx shows that this Windows has side-by-side loading; without it
  // the bare name would bypass the system folder path.
  return kernel_function("ActivateActCtx") ? LoadLibraryA(name) : load_system_library(name);
}

HMODULE load_library_beside(const char* path) {
  if (search_flags_known)
    return LoadLibraryExA(path, nullptr, SEARCH_DLL_LOAD_DIR | SEARCH_DEFAULT_DIRS);
  return LoadLibraryA(path);
}

bool system_program_path(char* out, size_t size, const char* name) {
  if (!in_system_folder(out, size, name)) return false;
  if (exists(out)) return true;
  char windows[MAX_PATH];
  // `out` already holds the system folder's path and is overwritten only when the Windows folder
  // has the file and its path fits.
  if (join(windows, sizeof windows, GetWindowsDirectoryA(windows, sizeof windows), name) &&
      exists(windows) && strlen(windows) < size) {
    memcpy(out, windows, strlen(windows) + 1);
  }
  return true;
}
