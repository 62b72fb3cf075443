/*
 * Builds Windows paths for the tests, loads packages into the shared run_state, answers message
 * boxes from a script and runs child processes. A package load begins with a reset of run_state,
 * so a test must put its own settings there afterwards. run_capture and HeldFile take the same
 * path: make a pipe, start the child with one end, close their own copy of that end and poll the
 * other. run_program uses no pipe and dispatches window messages while it waits. The message box
 * script is a single object of this file, so the lives of two ScriptedBoxes must not overlap.
 */
#include "test_support.h"

#include <string.h>

#include "app/run_state.h"
#include "app/start_up.h"
#include "package/package_reader.h"
#include "system/default_folder.h"
#include "wizard/message_box.h"

std::string build_path(const char* unix_path) {
  // Wine maps drive Z to the Unix root by default, so an absolute path keeps its place: /build/bin
  // becomes Z:\build\bin.
  std::string p = "Z:";
  for (const char* c = unix_path; *c; ++c) p += *c == '/' ? '\\' : *c;
  return p;
}

std::string built(const std::string& rel) {
  return build_path((std::string(ORVEX_BIN_DIR) + "/" + rel).c_str());
}

std::string test_package_path(const char* name) {
  return build_path(ORVEX_TEST_PACKAGE_DIR) + "\\" + name;
}

void fresh_run_state() {
  reset_run_state();
  start_up(GetModuleHandleA(nullptr));
}

bool load_package_file(const std::string& path, bool resume) {
  fresh_run_state();
  // Filled in after the reset, which would otherwise clear it; a path too long for PATH_SIZE is
  // cut, not refused.
  snprintf(run_state.source_path, PATH_SIZE, "%s", path.c_str());
  run_state.resume_language_number = resume ? 1 : 0;
  if (!load_package()) return false;
  find_default_folders();  // as the run does once the package is loaded
  return true;
}

namespace {

MessageBoxScript script;

void record_box(void* context, const char* text, const char* caption, UINT style, int) {
  static_cast<ScriptedBoxes*>(context)->shown.push_back({text, caption, style});
}

}  // namespace

ScriptedBoxes::ScriptedBoxes(std::vector<int> a) : answers(std::move(a)) {
  // The script points into `answers` and back at this object, so the vector must not grow and the
  // object must not move while the script is set.
  script = {answers.data(), (int)answers.size(), 0, record_box, this};
  set_message_box_script(&script);
}

ScriptedBoxes::~ScriptedBoxes() { set_message_box_script(nullptr); }

int run_program(const std::string& command_line, DWORD timeout_ms) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back(0);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1000;
  DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps. Past the deadline the result is
    // negative as an int: 1016 ms gone of 1000 gives -16, which ends the loop.
    DWORD left = timeout_ms - (GetTickCount() - start);
    if ((int)left <= 0) break;
    // A message also ends the wait, because a child that sends one to a window of this thread
    // blocks until it is answered.
    DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, left, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DWORD code = (DWORD)-1001;
  // Asked again without waiting, since the loop also ends at the timeout; a child still running
  // then is stopped and the code stays -1001.
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return (int)code;
}

namespace {

// Starts a program with the given standard handles (null: inherit none).
// Its errors go to ours, or nowhere (`quiet_errors`): a program that starts
// others (a setup, and the desktop process that Wine starts for its first
// window) must not hold the test runner's pipe, or the runner waits for it
// after the test has ended.
bool start_with_handles(const std::string& command_line, HANDLE input, HANDLE output,
                        PROCESS_INFORMATION* pi, bool quiet_errors = false) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input;
  si.hStdOutput = output;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE nowhere = INVALID_HANDLE_VALUE;
  if (quiet_errors) {
    // The handle must be inheritable, or the child could not write to it.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    nowhere = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                          OPEN_EXISTING, 0, nullptr);
    si.hStdError = nowhere;
  }
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back(0);
  bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                &si, pi) != 0;
  // The child has its own copy by now, so ours is closed whether or not the start succeeded.
  if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
  return started;
}

// A pipe whose end for the child is inheritable.
bool child_pipe(HANDLE* read_end, HANDLE* write_end, bool child_reads) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  if (!CreatePipe(read_end, write_end, &sa, 0)) return false;
  // Both ends are created inheritable, and ours is taken out again. A child with a copy of our
  // writing end would never see its input end.
  SetHandleInformation(child_reads ? *write_end : *read_end, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// Moves what the pipe holds now into `output`; false once it is broken.
bool drain(HANDLE pipe, std::string* output) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
  while (available > 0) {
    char buffer[4096];
    DWORD got = 0;
    // Asks for no more than was just counted, so the read does not block: 5000 waiting bytes come
    // as 4096 and then 904.
    if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got,
                  nullptr))
      return false;
    output->append(buffer, got);
    available -= got;
  }
  return true;
}

}  // namespace

int run_capture(const std::string& command_line, std::string* output, DWORD timeout_ms) {
  output->clear();
  HANDLE read_end, write_end;
  if (!child_pipe(&read_end, &write_end, false)) return -1000;
  PROCESS_INFORMATION pi = {};
  bool started = start_with_handles(command_line, nullptr, write_end, &pi, true);
  // While we hold a writing end the pipe cannot break, and the last reading below would run to its
  // time limit.
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    return -1000;
  }
  DWORD start = GetTickCount();
  bool ended = false;
  while (!ended && GetTickCount() - start < timeout_ms) {
    ended = WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0;
    // Emptied between the short waits, or a child with much to write would block on a full pipe
    // and never end.
    drain(read_end, output);
  }
  // The limit of 5 seconds is for a process the child left behind, which can keep the writing end
  // open after the child has ended.
  if (ended) {
    // What the child wrote last is read until the pipe breaks.
    DWORD drained = GetTickCount();
    while (drain(read_end, output) && GetTickCount() - drained < 5000) Sleep(1);
  }
  DWORD code = (DWORD)-1001;
  if (ended) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    TerminateProcess(pi.hProcess, 1);
    // TerminateProcess returns before the process is gone, so its end is awaited for a moment;
    // `code` keeps -1001.
    WaitForSingleObject(pi.hProcess, 5000);
  }
  CloseHandle(read_end);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return (int)code;
}

std::string probe_path() { return build_path(ORVEX_BIN_DIR) + "\\orvex-probe.exe"; }

HeldFile::HeldFile(const std::string& path, bool share_read) {
  HANDLE child_input, child_output;
  if (!child_pipe(&child_input, &input_, true)) return;
  if (!child_pipe(&output_, &child_output, false)) return;
  bool started = start_with_handles(
      "\"" + probe_path() + "\" hold \"" + path + "\"" + (share_read ? " --share-read" : ""),
      child_input, child_output, &process_);
  CloseHandle(child_input);
  CloseHandle(child_output);
  if (!started) return;
  // Wait for the child's word on whether it holds the file.
  std::string said;
  DWORD start = GetTickCount();
  while (said.find('\n') == std::string::npos && GetTickCount() - start < 30000) {
    if (!drain(output_, &said)) break;
    // The child may have written between the last drain and its end, so the pipe is read once more
    // before giving up.
    if (WaitForSingleObject(process_.hProcess, 10) == WAIT_OBJECT_0) {
      drain(output_, &said);
      break;
    }
  }
  // No answer, or one that begins otherwise, leaves held() false; a test has to ask before it
  // relies on the lock.
  held_ = said.rfind("held", 0) == 0;
}

HeldFile::~HeldFile() {
  // The input goes first, since its end is what lets the child finish; closed after the wait, it
  // would cost the full 30 seconds.
  if (input_) CloseHandle(input_);  // ends the child's wait
  if (process_.hProcess) {
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0)
      TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  if (output_) CloseHandle(output_);
}

void set_reported_version(const char* exe_name, const char* version) {
  std::string key = std::string("Software\\Wine\\AppDefaults\\") + exe_name;
  if (!*version) {
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    return;
  }
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return;
  // REG_SZ data includes its closing zero: "win98" is stored as 6 bytes.
  RegSetValueExA(k, "Version", 0, REG_SZ, (const BYTE*)version, (DWORD)strlen(version) + 1);
  RegCloseKey(k);
}

bool copy_file(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

std::string temp_dir() {
  char buffer[MAX_PATH];
  // The path ends with a backslash, so callers append a file name directly.
  GetTempPathA(sizeof buffer, buffer);
  return buffer;
}

namespace {

std::string environment(const char* name) {
  char b[MAX_PATH] = "";
  GetEnvironmentVariableA(name, b, sizeof b);
  return b;
}

}  // namespace

TempFolderOverride::TempFolderOverride(const std::string& folder)
    : saved_tmp_(environment("TMP")), saved_temp_(environment("TEMP")) {
  // GetTempPathA looks at TMP before TEMP; both are set so that a program reading either one gets
  // the folder.
  SetEnvironmentVariableA("TMP", folder.c_str());
  SetEnvironmentVariableA("TEMP", folder.c_str());
}

TempFolderOverride::~TempFolderOverride() {
  SetEnvironmentVariableA("TMP", saved_tmp_.c_str());
  SetEnvironmentVariableA("TEMP", saved_temp_.c_str());
}

std::string run_once_value(const char* name) {
  char value[1024] = "";
  // The last byte is held back and stays zero, because registry text may come without its closing
  // zero.
  DWORD size = sizeof value - 1;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return "<missing>";
  LONG r = RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)value, &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? value : "<missing>";
}

std::string quoted_system_program(const char* name) {
  char folder[MAX_PATH];
  GetSystemDirectoryA(folder, sizeof folder);
  return "\"" + std::string(folder) + "\\" + name + "\"";
}
