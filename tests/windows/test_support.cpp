#include "test_support.h"

#include <string.h>

#include "app/run_flow.h"
#include "app/run_state.h"
#include "package/package_reader.h"
#include "wizard/message_box.h"

std::string build_path(const char* unix_path) {
  std::string p = "Z:";
  for (const char* c = unix_path; *c; ++c) p += *c == '/' ? '\\' : *c;
  return p;
}

std::string fixture_path(const char* name) {
  return build_path(ORVEX_FIXTURE_DIR) + "\\" + name;
}

void fresh_run_state() {
  reset_run_state();
  start_up(GetModuleHandleA(nullptr));
}

bool load_fixture(const std::string& path, bool resume) {
  fresh_run_state();
  snprintf(run_state.source_path, PATH_SIZE, "%s", path.c_str());
  run_state.resume_language_number = resume ? 1 : 0;
  return load_package();
}

namespace {

MessageBoxScript script;

void record_box(void* context, const char* text, const char* caption, UINT style, int) {
  static_cast<ScriptedBoxes*>(context)->shown.push_back({text, caption, style});
}

}  // namespace

ScriptedBoxes::ScriptedBoxes(std::vector<int> a) : answers(std::move(a)) {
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
    DWORD left = timeout_ms - (GetTickCount() - start);
    if ((int)left <= 0) break;
    DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, left, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DWORD code = (DWORD)-1001;
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return (int)code;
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
  RegSetValueExA(k, "Version", 0, REG_SZ, (const BYTE*)version, (DWORD)strlen(version) + 1);
  RegCloseKey(k);
}

bool copy_file(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

std::string temp_dir() {
  char buffer[MAX_PATH];
  GetTempPathA(sizeof buffer, buffer);
  return buffer;
}
