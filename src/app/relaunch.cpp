#include "app/relaunch.h"

#include <string.h>

#include "app/command_line.h"
#include "app/run_state.h"
#include "base/copy_folder.h"
#include "base/file_layer.h"
#include "base/install_log.h"
#include "engine/run_once.h"
#include "orvex/format.h"
#include "package/package_reader.h"

using namespace orvex;

namespace {

// The copy of the engine and the chunks of source_path, in scratch_path,
// held against writing once its bytes were read back (*held).
bool make_copy(RelaunchMode mode, HANDLE* held) {
  RunState& s = run_state;
  *held = INVALID_HANDLE_VALUE;
  HANDLE copy = create_temp_copy_file(s.scratch_path, "_inst%d.exe");
  if (copy == INVALID_HANDLE_VALUE) return false;
  HANDLE source = open_file(s.source_path, READ_MODE);
  uint8_t* buffer = nullptr;
  uint32_t length = 0;
  bool ok = source != INVALID_HANDLE_VALUE;
  if (ok) {
    length = mode == RELAUNCH_AFTER_RESTART ? s.data_start : package_chunks_length(source);
    ok = length != 0 && alloc_buffer(length, &buffer) && file_seek_set(source, 0) == 0 &&
         read_exact(source, buffer, length) && write_exact(copy, buffer, length);
  }
  close_file(source);
  close_file(copy);
  if (ok) *held = hold_copy(s.scratch_path, buffer, length);
  free_buffer(&buffer);
  // A copy that is not whole, or not what was written, is not started.
  if (*held == INVALID_HANDLE_VALUE) remove_copy(s.scratch_path, true);
  return *held != INVALID_HANDLE_VALUE;
}

// Started from the held file's path while the handle denies writing it.
bool start_copy(char* command, int show_command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = (WORD)show_command;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(run_state.scratch_path, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

bool relaunch(int show_command, RelaunchMode mode) {
  RunState& s = run_state;
  HANDLE held;
  if (!make_copy(mode, &held)) return false;
  char command[COPY_COMMAND_SIZE];
  bool done = true;
  if (mode == RELAUNCH_NOW) {
    done = compose_relaunch_command(command, sizeof command, s.scratch_path, s.source_path, s) &&
           start_copy(command, show_command);
    if (done) log_line("continued by the copy %s", s.scratch_path);
    // A copy that did not start is of no use; the run goes on in place.
    close_file(held);
    if (!done) remove_copy(s.scratch_path, true);
    return done;
  }
  if (compose_resume_command(command, sizeof command, s.scratch_path, s.current_language + 1, s))
    store_run_once_command(command);
  close_file(held);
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
