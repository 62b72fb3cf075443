/*
 * Binds the expansion of path variables to the running Windows. The static functions answer from
 * the Windows API and the registry, and system_lookups bundles them with the settings in
 * base_state, read afresh at each expansion. expand_path_variables supplies the heap work buffer
 * and frees it again, so callers deal only with source and destination.
 */
#include "base/path_variables.h"

#include <windows.h>

#include <shlobj.h>
#include <string.h>

#include "base/base_state.h"
#include "base/file_layer.h"
#include "base/native_view.h"

namespace {

const char CURRENT_VERSION_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion";

// A string value may be stored without its terminator: end it inside the
// buffer in any case.
void terminate_value(char* out, DWORD size) {
  // A value that fills the whole buffer loses its last byte to the terminator.
  out[size < VARIABLE_SIZE ? size : VARIABLE_SIZE - 1] = 0;
}

bool windows_folder(void*, char* out) {
  UINT n = GetWindowsDirectoryA(out, VARIABLE_SIZE);
  // When the buffer is too small the call returns the size it needs, so a result of VARIABLE_SIZE
  // or more is a failure too.
  return n > 0 && n < VARIABLE_SIZE;
}

bool system_folder(void*, bool wow64, char* out) {
  // Without a 32-bit folder of its own, the request falls through to the ordinary system folder.
  if (wow64 && wow64_system_folder(out, VARIABLE_SIZE)) return true;
  UINT n = GetSystemDirectoryA(out, VARIABLE_SIZE);
  return n > 0 && n < VARIABLE_SIZE;
}

VersionValue version_value(void*, const char* name, bool view_64, char* out) {
  HKEY key;
  REGSAM access = KEY_READ | (view_64 ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CURRENT_VERSION_KEY, 0, access, &key) != ERROR_SUCCESS)
    return KEY_MISSING;
  DWORD size = VARIABLE_SIZE;
  LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)out, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return VALUE_MISSING;
  terminate_value(out, size);
  return VALUE_READ;
}

bool shell_folder(void*, int csidl, char* out) { return special_folder_path(out, csidl); }

LocalDate today(void*) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}

VariableLookups system_lookups() {
  const BaseState& s = base_state;
  // part_32 matters only when native_64 is set; otherwise the program takes the folders Windows
  // gives it.
  FolderSet folders = !s.native_64 ? FOLDERS_OF_PROGRAM : s.part_32 ? FOLDERS_32 : FOLDERS_NATIVE;
  return {nullptr, windows_folder,    system_folder, version_value, shell_folder,
          today,   s.destination_dir, s.source_path, s.is_nt,       folders};
}

}  // namespace

uint32_t expand_path_variables(char* destination, const char* source, uint32_t limit) {
  char* work = nullptr;
  if (!alloc_buffer(EXPANSION_LIMIT, &work)) {
    uint32_t n = (uint32_t)strlen(source);
    if (destination && limit > 0) {
      uint32_t count = n < limit ? n : limit - 1;
      // Source and destination may be the same buffer, which memcpy would not allow.
      memmove(destination, source, count);
      destination[count] = 0;
    }
    return n;
  }
  uint32_t n =
      expand_path_text(destination, source, limit, work, EXPANSION_LIMIT, system_lookups());
  free_buffer(&work);
  return n;
}

bool expand_into_buffer(const char* text, char** out) {
  // The first pass only measures and the second writes, so the text is expanded twice; the extra
  // byte is for the terminator.
  uint32_t length = expand_path_variables(nullptr, text, EXPANSION_LIMIT);
  if (!alloc_buffer(length + 1, out)) return false;
  expand_path_variables(*out, text, length + 1);
  return true;
}

void expand_variable(char* text) { expand_variable_with(text, system_lookups()); }

bool special_folder_path(char* buffer, int csidl) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return false;
  char path[MAX_PATH];
  BOOL ok = SHGetPathFromIDListA(list, path);
  // Ends the array even if the call failed and left it unwritten.
  path[MAX_PATH - 1] = 0;
  IMalloc* shell_malloc = nullptr;
  // The item list belongs to the caller and goes back to the shell's allocator before `ok` is
  // tested, so a failed conversion releases it as well.
  if (SUCCEEDED(SHGetMalloc(&shell_malloc)) && shell_malloc) {
    shell_malloc->Free(list);
    shell_malloc->Release();
  }
  if (!ok) return false;
  memcpy(buffer, path, strnlen(path, MAX_PATH - 1) + 1);
  return true;
}
