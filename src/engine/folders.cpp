#include "engine/folders.h"

#include <windows.h>

#include <string.h>

#include "base/file_layer.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "engine/install_paths.h"

namespace {

// Makes the level of `folder` that ends at `end` (cut there for the call).
// True when it was made or something of that name is there; `missing` tells
// whether a level above it is missing. A folder where nothing may be made
// (a protected or read-only place) answers that it is there when it is.
bool make_level(char* folder, char* end, bool* missing) {
  char kept = *end;
  *end = 0;
  NativeFiles native(folder);
  bool made = CreateDirectoryA(folder, nullptr) != 0;
  DWORD error = made ? 0 : GetLastError();
  if (!made && error != ERROR_ALREADY_EXISTS && error != ERROR_PATH_NOT_FOUND) {
    DWORD attributes = GetFileAttributesA(folder);
    made = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  *end = kept;
  *missing = error == ERROR_PATH_NOT_FOUND;
  return made || error == ERROR_ALREADY_EXISTS;
}

// The end of the level above the one that ends at `end`, not before
// `floor`; null when there is none.
char* level_above(char* folder, char* end, char* floor) {
  for (char* p = end - 1; p > floor; --p)
    if (*p == '\\') return p;
  return nullptr;
}

// Enters the deepest level of `folder` from the one ending at `level` up
// (not above `floor`) that can be entered; the level entered, or null.
char* enter_deepest(char* folder, char* level, char* floor) {
  for (; level; level = level_above(folder, level, floor)) {
    char kept = *level;
    *level = 0;
    bool entered = SetCurrentDirectoryA(folder) != 0;
    *level = kept;
    if (entered) return level;
  }
  return nullptr;
}

// Every missing level of `folder` from `start` on, made from the deepest
// level that exists down: the levels that are there are found by climbing
// from the deepest, not by a look at each level from the root. In the usual
// case, that the folder or its parent is there already, it is made or found
// and entered in two calls. The current folder is left at the last level
// reached.
bool make_levels(char* folder, size_t start) {
  char* end = folder + strlen(folder);
  char* floor = folder + (start > 0 ? start - 1 : 0);
  char* level = end;
  bool missing = false;
  while (!make_level(folder, level, &missing)) {
    char* above = level_above(folder, level, floor);
    if (!missing || !above) {
      enter_deepest(folder, above, floor);
      return false;
    }
    level = above;
  }
  bool made = true;
  while (made && level < end) {
    char* next = strchr(level + 1, '\\');
    char* below = next ? next : end;
    made = make_level(folder, below, &missing);
    if (made) level = below;
  }
  return enter_deepest(folder, level, floor) == end && made;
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
    made = make_levels(copy, start);
  }
  free_buffer(&copy);
  return made;
}
