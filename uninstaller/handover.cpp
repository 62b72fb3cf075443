#include "uninstaller/handover.h"

#include <windows.h>

#include "base/restart_replace.h"
#include "uninstaller/uninstall_run.h"

namespace {

constexpr int COPY_NAMES = 998;

bool temp_folder(char* out) {
  DWORD n = GetTempPathA(PATH_SIZE, out);
  if (n == 0 || n >= PATH_SIZE - 16) return false;
  add_backslash(out, PATH_SIZE);
  return true;
}

// "_uninst<n>.exe" in the temporary folder, the first free name.
bool make_copy(char* copy) {
  char folder[PATH_SIZE];
  if (!temp_folder(folder)) return false;
  for (int n = 1; n <= COPY_NAMES; ++n) {
    wsprintfA(copy, "%s_uninst%d.exe", folder, n);
    if (CopyFileA(uninstall_run.own_path, copy, TRUE)) return true;
  }
  return false;
}

HANDLE inheritable(HANDLE h, DWORD access, DWORD options) {
  HANDLE out = nullptr;
  HANDLE self = GetCurrentProcess();
  return DuplicateHandle(self, h, self, &out, access, TRUE, options) ? out : nullptr;
}

bool start_copy(const char* copy, HANDLE wait, HANDLE pipe) {
  char folder[PATH_SIZE], command[3 * PATH_SIZE];
  if (!temp_folder(folder)) return false;
  wsprintfA(command, "\"%s\"%s /W%lu /R%lu /O\"%s\"", copy,
            uninstall_run.switches.quiet ? " /Q" : "", (unsigned long)(uintptr_t)wait,
            (unsigned long)(uintptr_t)pipe, uninstall_run.own_path);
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

}  // namespace

bool hand_over(int* exit_code) {
  char copy[PATH_SIZE];
  if (!make_copy(copy)) return false;
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) {
    DeleteFileA(copy);
    return false;
  }
  HANDLE wait = inheritable(GetCurrentProcess(), SYNCHRONIZE, 0);
  HANDLE pipe = inheritable(write_end, 0, DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
  bool started = wait && pipe && start_copy(copy, wait, pipe);
  // Only the copy holds the write end now: its end breaks the pipe.
  if (wait) CloseHandle(wait);
  if (pipe) CloseHandle(pipe);
  if (!started) {
    CloseHandle(read_end);
    DeleteFileA(copy);
    return false;
  }
  uint8_t code = 0;
  DWORD got = 0;
  bool reported = ReadFile(read_end, &code, 1, &got, nullptr) && got == 1;
  CloseHandle(read_end);
  *exit_code = reported ? (int)code : (int)EXIT_NO_RESULT;
  return true;
}

void report_to_first_process(int exit_code) {
  HANDLE pipe = (HANDLE)(uintptr_t)uninstall_run.switches.result_pipe;
  if (!pipe) return;
  uint8_t code = (uint8_t)exit_code;
  DWORD written = 0;
  WriteFile(pipe, &code, 1, &written, nullptr);
  CloseHandle(pipe);
}

void schedule_own_deletion() { replace_at_restart(nullptr, uninstall_run.own_path); }
