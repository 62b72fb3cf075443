// self_register reads nothing of the installation but the Windows version,
// so the uninstaller links it alone.
#include "system/self_register.h"

#include <windows.h>

#include <string.h>

#include "base/base_state.h"
#include "base/path_ops.h"
#include "base/safe_loading.h"
#include "engine/program_lines.h"
#include "system/guarded_call.h"

namespace {

// The system folder, regsvr32's switches and a path shorter than
// ITEM_PATH_SIZE, within wsprintfA's limit of 1024.
constexpr size_t REGSVR32_LINE_SIZE = PATH_SIZE + ITEM_PATH_SIZE + 32;

// regsvr32 from the system folder, waited for. False when it did not start.
bool register_out_of_process(const char* path, bool do_register) {
  char system[PATH_SIZE];
  UINT n = GetSystemDirectoryA(system, sizeof system);
  if (n == 0 || n >= sizeof system) return false;
  // A path is never cut: one that does not fit is registered in-process.
  if (strlen(path) >= ITEM_PATH_SIZE) return false;
  char line[REGSVR32_LINE_SIZE];
  wsprintfA(line, "\"%s\\regsvr32\" %s \"%s\"", system, do_register ? "/s" : "/u /s", path);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The component's folder, made current so that the DLLs beside it load.
void enter_component_folder(const char* path) {
  char folder[ITEM_PATH_SIZE];
  if (folder_of(folder, sizeof folder, path)) SetCurrentDirectoryA(folder);
}

void register_in_process(const char* path, bool do_register) {
  char previous[PATH_SIZE];
  DWORD n = GetCurrentDirectoryA(sizeof previous, previous);
  if (n == 0 || n >= sizeof previous) previous[0] = 0;
  strip_backslash(previous);
  enter_component_folder(path);
  if (HMODULE module = load_library_beside(path)) {
    FARPROC entry =
        GetProcAddress(module, do_register ? "DllRegisterServer" : "DllUnregisterServer");
    if (entry) call_guarded((ComponentFunction)(void*)entry);
    FreeLibrary(module);
  }
  if (previous[0]) SetCurrentDirectoryA(previous);
}

}  // namespace

void self_register(const char* path, bool do_register) {
  UINT error_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  if (!base_state.is_nt6 || !register_out_of_process(path, do_register))
    register_in_process(path, do_register);
  SetErrorMode(error_mode);
}
