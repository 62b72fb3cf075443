#include "base/restart_replace.h"

#include <windows.h>

#include <string.h>

#include "base/base_state.h"
#include "base/file_layer.h"
#include "base/native_view.h"

namespace {

constexpr const char* RENAME_SECTION = "Rename";
// A deletion is written under this key first, then the key is changed to
// NUL in the file, so that every deletion keeps a line of its own.
constexpr const char* PLACEHOLDER_KEY = "xyz";

// WININIT.INI names are short (8.3) names; without one the request is
// refused rather than written with a name the start of Windows cannot use.
bool short_name(const char* path, char* out) {
  DWORD n = GetShortPathNameA(path, out, PATH_SIZE);
  return n > 0 && n < PATH_SIZE;
}

bool wininit_path(char* out) {
  UINT n = GetWindowsDirectoryA(out, PATH_SIZE);
  if (n == 0 || n >= PATH_SIZE) return false;
  if (out[n - 1] == '\\') out[--n] = 0;
  static const char name[] = "\\WININIT.INI";
  if (n + sizeof name > PATH_SIZE) return false;
  memcpy(out + n, name, sizeof name);
  return true;
}

// Turns the placeholder line of `short_source` into a NUL line.
void placeholder_to_nul(const char* wininit, const char* short_source) {
  HANDLE file = open_file(wininit, READ_WRITE_MODE);
  if (file == INVALID_HANDLE_VALUE) return;
  uint32_t size = file_size(file);
  uint8_t* buffer = nullptr;
  if (size > 4 && size < 0x7FFFFE00u && alloc_buffer(size + 512, &buffer) &&
      read_exact(file, buffer, size)) {
    size_t name = strlen(short_source);
    for (uint32_t i = 0; i + 4 + name <= size; ++i) {
      if (memcmp(buffer + i, "xyz=", 4) == 0 && memcmp(buffer + i + 4, short_source, name) == 0) {
        memcpy(buffer + i, "NUL", 3);
        file_seek_set(file, 0);
        write_exact(file, buffer, size);
        break;
      }
    }
  }
  free_buffer(&buffer);
  close_file(file);
}

}  // namespace

bool replace_at_restart(const char* target, const char* source) {
  // A 64-bit product's files below the native system folder are named as
  // the system sees them at the restart.
  NativeFiles native(target ? target : source);
  if (target) {
    DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesA(target, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (base_state.is_nt) {
    DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT | (target ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExA(source, target, flags) != 0;
  }
  char short_source[PATH_SIZE], short_target[PATH_SIZE], wininit[PATH_SIZE];
  if (!short_name(source, short_source) || (target && !short_name(target, short_target)) ||
      !wininit_path(wininit))
    return false;
  if (target) {
    WritePrivateProfileStringA(RENAME_SECTION, short_target, short_source, wininit);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, wininit);
    return true;
  }
  WritePrivateProfileStringA(RENAME_SECTION, PLACEHOLDER_KEY, short_source, wininit);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, wininit);
  placeholder_to_nul(wininit, short_source);
  return true;
}
