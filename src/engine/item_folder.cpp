#include "engine/item_folder.h"

#include <string.h>

#include "base/file_layer.h"
#include "base/files_in_folder.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "base/result_codes.h"
#include "engine/engine_state.h"
#include "engine/folders.h"
#include "engine/install_paths.h"

using namespace orvex;

namespace {

void fail_to_create(const char* path) {
  engine_state.result_code = RESULT_CANNOT_CREATE;
  set_error_argument(path);
}

// The last component of `path` when the rest is the open item folder, else
// null.
const char* name_in_item_folder(const char* path) {
  EngineState& s = engine_state;
  const char* last = strrchr(path, '\\');
  if (!s.item_folder || !last) return nullptr;
  size_t folder = (size_t)(last - path);
  if (strncmp(s.folder_made, path, folder) != 0 || s.folder_made[folder] != 0) return nullptr;
  return last + 1;
}

// After a failed create of a new file: true when the name is taken, by
// anything, even a file that cannot be opened. The temporary file must never
// replace a file already there.
bool name_taken(const char* path, DWORD error) {
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return true;
  // Denied may also mean a folder of that name, or a file being deleted.
  if (error != ERROR_ACCESS_DENIED) return false;
  NativeFiles native(path);
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
  error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// A new file of the name `temp`, within the open item folder when it can be
// named there, else through its whole path. INVALID_HANDLE_VALUE with
// *taken set when the name is in use.
HANDLE create_temp_name(const char* temp, bool* taken) {
  const char* name = name_in_item_folder(temp);
  if (name) {
    HANDLE file = create_file_in_folder(engine_state.item_folder, name, taken);
    if (file != INVALID_HANDLE_VALUE || *taken) return file;
  }
  HANDLE file = create_new_file(temp);
  *taken = file == INVALID_HANDLE_VALUE && name_taken(temp, GetLastError());
  return file;
}

}  // namespace

void make_item_folders() {
  EngineState& s = engine_state;
  const char* last = strrchr(s.item_path, '\\');
  size_t folder = last ? (size_t)(last - s.item_path) : 0;
  if (folder != 0 && folder < PATH_SIZE && strncmp(s.folder_made, s.item_path, folder) == 0 &&
      s.folder_made[folder] == 0)
    return;
  release_item_folder();
  if (!create_folder_path(s.item_path) || folder == 0 || folder >= PATH_SIZE) return;
  memcpy(s.folder_made, s.item_path, folder);
  s.folder_made[folder] = 0;
  // Names within a folder's handle would pass by the redirection's switch:
  // the native system folder's files are named by their paths.
  if (!native_system_path(s.folder_made)) s.item_folder = open_name_folder(s.folder_made);
}

HANDLE create_temp_file() {
  EngineState& s = engine_state;
  char* temp = s.scratch_path;
  if (!copy_whole(temp, PATH_SIZE, s.item_path) ||
      !replace_extension(temp, PATH_SIZE, TEMP_SUFFIX)) {
    temp[0] = 0;
    fail_to_create(s.item_path);
    return INVALID_HANDLE_VALUE;
  }
  // Creating a new file is the test whether the name is free: one call per
  // name instead of a look and then a create.
  for (;;) {
    bool taken = false;
    HANDLE file = create_temp_name(temp, &taken);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (!taken || !next_temp_name(temp)) break;
  }
  fail_to_create(temp);
  temp[0] = 0;  // the name is not ours
  return INVALID_HANDLE_VALUE;
}

bool rename_temp_file(HANDLE temp) {
  const char* name = name_in_item_folder(engine_state.item_path);
  return name && rename_in_folder(temp, engine_state.item_folder, name);
}

void release_item_folder() {
  EngineState& s = engine_state;
  close_name_folder(&s.item_folder);
  s.folder_made[0] = 0;
}
