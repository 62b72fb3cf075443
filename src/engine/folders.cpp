#include "engine/folders.h"

#include <windows.h>

#include <string.h>

#include "base/file_layer.h"
#include "base/path_ops.h"
#include "engine/install_paths.h"

namespace {

// The folder exists or is made. Its attributes answer without opening it,
// which under a busy file system costs far less than entering it.
bool ensure_folder(const char* folder) {
  DWORD attributes = GetFileAttributesA(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return CreateDirectoryA(folder, nullptr) != 0;
}

// The deepest level alone, for the usual case that it or its parent is
// there already: made, or found, and entered in two calls, where the walk
// from the root costs a look per level. False leaves it to the walk.
bool enter_last_level(const char* folder) {
  if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  return SetCurrentDirectoryA(folder) != 0;
}

// Every level of `folder` from `start` on must exist or be made; the current
// folder is left at the last level reached.
bool walk_levels(char* folder, size_t start) {
  size_t length = strlen(folder);
  char* reached = nullptr;
  bool made = true;
  for (char* p = folder + (start < length ? start : length); (p = strchr(p, '\\')) != nullptr;
       ++p) {
    *p = 0;
    bool level = ensure_folder(folder);
    *p = '\\';
    if (!level) {
      made = false;
      break;
    }
    reached = p;
  }
  if (made && !(ensure_folder(folder) && SetCurrentDirectoryA(folder))) made = false;
  if (!made && reached) {
    *reached = 0;
    SetCurrentDirectoryA(folder);
  }
  return made;
}

}  // namespace

bool create_folder_path(const char* path) {
  char* copy = nullptr;
  if (!alloc_buffer(ITEM_PATH_SIZE, &copy)) return false;
  bool made = false;
  size_t n = strnlen(path, ITEM_PATH_SIZE);
  const char* last = n < ITEM_PATH_SIZE ? strrchr(path, '\\') : nullptr;
  if (last) {
    size_t kept = (size_t)(last + 1 - path);
    memcpy(copy, path, kept);
    copy[kept] = 0;
    // The walk moves the current folder, so a relative path is made whole
    // against the current folder before it starts.
    if (!is_absolute_path(copy)) {
      char* whole = nullptr;
      if (alloc_buffer(ITEM_PATH_SIZE, &whole)) {
        DWORD got = GetFullPathNameA(copy, ITEM_PATH_SIZE, whole, nullptr);
        if (got > 0 && got < ITEM_PATH_SIZE) memcpy(copy, whole, got + 1);
        free_buffer(&whole);
      }
    }
    size_t length = strlen(copy);
    size_t start = folder_walk_start(copy);
    if (length > 3 && copy[length - 1] == '\\') copy[--length] = 0;
    made = enter_last_level(copy) || walk_levels(copy, start);
  }
  free_buffer(&copy);
  return made;
}
