#include "app/relaunch.h"

#include <string.h>

#include "app/command_line.h"
#include "app/run_state.h"
#include "base/file_layer.h"
#include "engine/run_once.h"
#include "orvex/format.h"
#include "package/package_reader.h"

using namespace orvex;

namespace {

constexpr int LAST_COPY_NUMBER = 998;

// Copies the first `length` bytes of `from` into `to` in one piece.
bool copy_start(HANDLE from, HANDLE to, uint32_t length) {
  uint8_t* buffer = nullptr;
  if (!alloc_buffer(length, &buffer)) return false;
  file_seek_set(from, 0);
  bool ok = read_exact(from, buffer, length) && write_exact(to, buffer, length);
  free_buffer(&buffer);
  return ok;
}

// The copy of the engine and the chunks of source_path, in scratch_path.
bool make_copy(RelaunchMode mode) {
  RunState& s = run_state;
  HANDLE copy = create_temp_copy_file(s.scratch_path, "_inst%d.exe");
  if (copy == INVALID_HANDLE_VALUE) return false;
  HANDLE source = open_file(s.source_path, READ_MODE);
  bool ok = source != INVALID_HANDLE_VALUE;
  if (ok) {
    uint32_t length = mode == RELAUNCH_AFTER_RESTART ? s.data_start : package_chunks_length(source);
    ok = length != 0 && copy_start(source, copy, length);
  }
  close_file(source);
  close_file(copy);
  // A copy that is not whole would only be a stray file in the folder.
  if (!ok) DeleteFileA(s.scratch_path);
  return ok;
}

}  // namespace

HANDLE create_temp_copy_file(char* path, const char* pattern) {
  for (int n = 1; n <= LAST_COPY_NUMBER; ++n) {
    DWORD folder = GetTempPathA(PATH_SIZE, path);
    if (folder == 0 || folder >= PATH_SIZE) return INVALID_HANDLE_VALUE;
    add_backslash(path, PATH_SIZE);
    char name[32];
    wsprintfA(name, pattern, n);
    size_t used = strlen(path);
    if (!copy_whole(path + used, PATH_SIZE - used, name)) return INVALID_HANDLE_VALUE;
    if (file_exists(path)) continue;
    // CREATE_NEW: a name that another setup took meanwhile is not overwritten.
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool relaunch(int show_command, RelaunchMode mode) {
  RunState& s = run_state;
  if (!make_copy(mode)) return false;
  char command[COPY_COMMAND_SIZE];
  if (mode == RELAUNCH_NOW) {
    if (!compose_relaunch_command(command, sizeof command, s.scratch_path, s.source_path))
      return false;
    // Whether the copy really starts is not known here; the run ends anyway.
    WinExec(command, show_command);
    return true;
  }
  if (compose_resume_command(command, sizeof command, s.scratch_path, s.current_language + 1,
                             s.launch_at_end))
    store_run_once_command(command);
  return true;
}

bool started_from_removable_media() {
  char own[ITEM_PATH_SIZE] = {};
  GetModuleFileNameA(nullptr, own, ITEM_PATH_SIZE - 1);
  if (own[0] == '\\' && own[1] == '\\') return false;
  if (!own[0] || own[1] != ':') return false;
  own[3] = 0;  // "X:\"
  UINT type = GetDriveTypeA(own);
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}
