// self_register reads nothing of the installation but the Windows version,
// so the uninstaller links it alone.
#include "system/self_register.h"

#include <windows.h>

#include <string.h>

#include "base/base_state.h"
#include "base/byte_order.h"
#include "base/file_layer.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "base/safe_loading.h"
#include "engine/program_lines.h"
#include "system/guarded_call.h"

namespace {

// The system folder, regsvr32's switches and a path shorter than
// ITEM_PATH_SIZE, within wsprintfA's limit of 1024.
constexpr size_t REGSVR32_LINE_SIZE = PATH_SIZE + ITEM_PATH_SIZE + 32;

// Machine types of a program header that a 32-bit program cannot load.
constexpr uint16_t MACHINE_AMD64 = 0x8664;
constexpr uint16_t MACHINE_ARM64 = 0xAA64;

// A component for 64-bit Windows: its program header names such a machine.
bool is_64bit_image(const char* path) {
  HANDLE file = open_file(path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint8_t bytes[6];
  uint32_t header = 0;
  bool is_64 = false;
  if (file_seek_set(file, 0x3C) == 0x3C && read_exact(file, bytes, 4)) {
    header = read_u32(bytes);
    if (file_seek_set(file, header) == header && read_exact(file, bytes, 6) &&
        read_u32(bytes) == 0x00004550) {  // "PE\0\0"
      uint16_t machine = read_u16(bytes + 4);
      is_64 = machine == MACHINE_AMD64 || machine == MACHINE_ARM64;
    }
  }
  close_file(file);
  return is_64;
}

// The folder regsvr32 is started from: the system folder, or for the
// native one the alias a 32-bit program reaches it by.
bool regsvr32_folder(char* out, bool native) {
  if (!native) {
    UINT n = GetSystemDirectoryA(out, PATH_SIZE);
    return n > 0 && n < PATH_SIZE;
  }
  UINT n = GetWindowsDirectoryA(out, PATH_SIZE);
  if (n == 0 || n + sizeof "\\Sysnative" > PATH_SIZE) return false;
  if (out[n - 1] == '\\') out[--n] = 0;
  memcpy(out + n, "\\Sysnative", sizeof "\\Sysnative");
  return true;
}

// regsvr32 from the system folder (`native`: the native one), waited for.
// False when it did not start.
bool register_out_of_process(const char* path, bool do_register, bool native) {
  char system[PATH_SIZE];
  if (!regsvr32_folder(system, native)) return false;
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
  if (base_state.native_64 && is_64bit_image(path))
    // No 32-bit process can load it: the native regsvr32 or nothing.
    register_out_of_process(path, do_register, true);
  else if (!base_state.is_nt6 || !register_out_of_process(path, do_register, false))
    register_in_process(path, do_register);
  SetErrorMode(error_mode);
}
