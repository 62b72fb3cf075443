#include "uninstaller/handover.h"

#include <windows.h>

#include <string.h>

#include "base/copy_folder.h"
#include "base/file_layer.h"
#include "uninstaller/uninstall_run.h"

namespace {

// "_uninst<n>.exe", the first free name (see base/copy_folder.h): the whole
// of the program's own file, held against writing once read back.
HANDLE make_copy(char* copy) {
  HANDLE own = open_file(uninstall_run.own_path, READ_MODE);
  if (own == INVALID_HANDLE_VALUE) return own;
  uint32_t length = file_size(own);
  uint8_t* bytes = nullptr;
  bool ok = length != 0 && length != INVALID_FILE_SIZE && alloc_buffer(length, &bytes) &&
            read_exact(own, bytes, length);
  close_file(own);
  HANDLE held = INVALID_HANDLE_VALUE;
  if (ok) {
    HANDLE file = create_temp_copy_file(copy, "_uninst%d.exe");
    if (file != INVALID_HANDLE_VALUE) {
      ok = write_exact(file, bytes, length);
      close_file(file);
      if (ok) held = hold_copy(copy, bytes, length);
      if (held == INVALID_HANDLE_VALUE) remove_copy(copy, true);
    }
  }
  free_buffer(&bytes);
  return held;
}

HANDLE inheritable(HANDLE h, DWORD access, DWORD options) {
  HANDLE out = nullptr;
  HANDLE self = GetCurrentProcess();
  return DuplicateHandle(self, h, self, &out, access, TRUE, options) ? out : nullptr;
}

// The uninstaller's own path, zero-terminated, for the copy to read from
// the inherited read end; false when the pipe cannot be made.
bool make_handover(HANDLE* read_end) {
  HANDLE from = nullptr, to = nullptr;
  if (!CreatePipe(&from, &to, nullptr, PATH_SIZE + 1)) return false;
  const char* own = uninstall_run.own_path;
  bool ok = write_exact(to, own, (uint32_t)strlen(own) + 1);
  CloseHandle(to);
  *read_end = ok ? inheritable(from, 0, DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE) : nullptr;
  if (!*read_end) CloseHandle(from);
  return *read_end != nullptr;
}

bool start_copy(const char* copy, HANDLE wait, HANDLE pipe, HANDLE handover) {
  char folder[PATH_SIZE], command[2 * PATH_SIZE];
  if (!temp_folder(folder)) return false;
  wsprintfA(command, "\"%s\"%s /W%lu /R%lu /H%lu", copy, uninstall_run.switches.quiet ? " /Q" : "",
            (unsigned long)(uintptr_t)wait, (unsigned long)(uintptr_t)pipe,
            (unsigned long)(uintptr_t)handover);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The copy works from the temporary folder, so that no process holds
  // the installation's folder as its current one.
  if (!CreateProcessA(copy, command, nullptr, nullptr, TRUE, 0, nullptr, folder, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void close_if(HANDLE h) {
  if (h) CloseHandle(h);
}

}  // namespace

bool hand_over(int* exit_code) {
  char copy[PATH_SIZE];
  HANDLE held = make_copy(copy);
  if (held == INVALID_HANDLE_VALUE) return false;
  HANDLE read_end = nullptr, write_end = nullptr, handover = nullptr;
  bool started = false;
  if (CreatePipe(&read_end, &write_end, nullptr, 0)) {
    HANDLE wait = inheritable(GetCurrentProcess(), SYNCHRONIZE, 0);
    HANDLE pipe = inheritable(write_end, 0, DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
    started = wait && pipe && make_handover(&handover) && start_copy(copy, wait, pipe, handover);
    // Only the copy holds the write end now: its end breaks the pipe.
    close_if(wait);
    close_if(pipe);
    close_if(handover);
  }
  // Started from its path while this handle kept it from being changed.
  CloseHandle(held);
  if (!started) {
    close_if(read_end);
    remove_copy(copy, true);
    return false;
  }
  uint8_t code = 0;
  DWORD got = 0;
  bool reported = ReadFile(read_end, &code, 1, &got, nullptr) && got == 1;
  CloseHandle(read_end);
  *exit_code = reported ? (int)code : (int)EXIT_NO_RESULT;
  return true;
}

bool receive_hand_over(char* original) {
  HANDLE pipe = (HANDLE)(uintptr_t)uninstall_run.switches.handover;
  // A number typed by hand names no pipe of this process.
  if (GetFileType(pipe) != FILE_TYPE_PIPE) return false;
  uint32_t used = 0;
  char c = 1;
  while (used < PATH_SIZE && read_exact(pipe, &c, 1) && c) original[used++] = c;
  CloseHandle(pipe);
  if (c || used < 3) return false;
  original[used] = 0;
  return original[1] == ':' || (original[0] == '\\' && original[1] == '\\');
}

void report_to_first_process(int exit_code) {
  HANDLE pipe = (HANDLE)(uintptr_t)uninstall_run.switches.result_pipe;
  if (!pipe) return;
  uint8_t code = (uint8_t)exit_code;
  DWORD written = 0;
  WriteFile(pipe, &code, 1, &written, nullptr);
  CloseHandle(pipe);
}

void schedule_own_deletion() { remove_copy(uninstall_run.own_path, false); }
