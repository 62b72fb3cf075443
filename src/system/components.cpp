#include "system/components.h"

#include <windows.h>

#include <oleauto.h>
#include <string.h>

#include "base/native_view.h"
#include "base/safe_loading.h"
#include "engine/engine_state.h"
#include "engine/programs.h"
#include "engine/run_once.h"
#include "orvex/uninstall_format.h"
#include "system/self_register.h"
#include "system/type_library_view.h"

using namespace orvex;

namespace {

typedef HRESULT(WINAPI* LoadTypeLibExFunction)(LPCOLESTR, REGKIND, ITypeLib**);

// A tool's switches and a quoted path shorter than ITEM_PATH_SIZE.
constexpr size_t PARAMETERS_SIZE = ITEM_PATH_SIZE + 32;
// A quoted program path of PATH_SIZE and the above, within wsprintfA's 1024.
constexpr size_t RESTART_COMMAND_SIZE = PATH_SIZE + PARAMETERS_SIZE;

// The file registered now: the final path, or while a replacement waits for
// the restart, the new file where it waits.
const char* file_to_register(ItemRecord record) {
  EngineState& s = engine_state;
  if (item_status(record) != STATUS_AT_RESTART) return s.item_path;
  const char* temp = item_temp_path(record);
  if (temp && temp[0]) return temp;
  return s.scratch_path[0] ? s.scratch_path : s.item_path;
}

// A 64-bit product's library, looked at first: a 64-bit one is entered in
// the 64-bit view (system/type_library_view.h). True when it was.
bool registered_64bit(LoadTypeLibExFunction load, const wchar_t* wide, const char* path) {
  if (!base_state.native_64) return false;
  ITypeLib* library = nullptr;
  HRESULT loaded;
  {
    NativeFiles native(path);
    loaded = load(wide, REGKIND_NONE, &library);
  }
  if (FAILED(loaded) || !library) return false;
  bool registered = register_64bit_type_library(library, path);
  library->Release();
  return registered;
}

// Through oleaut32 when this system has it; false when it did not register.
bool load_type_library(const char* path) {
  HMODULE oleaut = load_system_library("oleaut32.dll");
  if (!oleaut) return false;
  bool registered = false;
  auto load = (LoadTypeLibExFunction)(void*)GetProcAddress(oleaut, "LoadTypeLibEx");
  wchar_t wide[PATH_SIZE];
  if (load && MultiByteToWideChar(CP_ACP, 0, path, -1, wide, PATH_SIZE) > 0) {
    ITypeLib* library = nullptr;
    if (registered_64bit(load, wide, path)) {
      registered = true;
    } else if (SUCCEEDED(load(wide, REGKIND_REGISTER, &library)) && library) {
      library->Release();
      registered = true;
    }
  }
  FreeLibrary(oleaut);
  return registered;
}

// The system tool `name` by its full path, never one found in the setup's
// folder. `path` is item_path or a temporary path: shorter than
// ITEM_PATH_SIZE.
void run_with_quoted_path(const char* name, const char* switches, const char* path) {
  char program[PATH_SIZE];
  if (!system_program_path(program, sizeof program, name)) return;
  char parameters[PARAMETERS_SIZE];
  wsprintfA(parameters, "%s \"%s\"", switches, path);
  run_program(program, parameters, true);
}

// The command that registers the final file at the next start. A copy in
// place that is not a type library is unregistered once the command is
// stored; the new one is registered after the restart.
bool register_at_restart(const char* name, const char* switches, bool self_registering) {
  char program[PATH_SIZE];
  if (!system_program_path(program, sizeof program, name)) return false;
  char command[RESTART_COMMAND_SIZE];
  wsprintfA(command, "\"%s\" %s \"%s\"", program, switches, engine_state.item_path);
  switch (store_run_once_command(command)) {
    case RUN_ONCE_STORED:
      if (self_registering) self_register(engine_state.item_path, false);
      return true;
    case RUN_ONCE_NAMES_TAKEN:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool register_component(ItemRecord record) {
  uint32_t kind = item_flags2(record) & (ITEM2_REG_FILE | ITEM2_TYPE_LIBRARY);
  uint16_t status = item_status(record);
  if (kind & ITEM2_REG_FILE) {
    run_with_quoted_path("regedit.exe", "-s", file_to_register(record));
    return true;
  }
  if (kind & ITEM2_TYPE_LIBRARY) {
    if (load_type_library(file_to_register(record))) return true;
    if (status == STATUS_AT_RESTART) return register_at_restart("regtlib.exe", "-q", false);
    run_with_quoted_path("regtlib.exe", "-q", engine_state.item_path);
    return true;
  }
  switch (status) {
    case STATUS_UPDATED:
    case STATUS_INSTALLED:
    case STATUS_UNCHANGED:
      self_register(engine_state.item_path, true);
      return true;
    case STATUS_AT_RESTART:
      return register_at_restart("regsvr32.exe", "/s", true);
    default:
      return true;
  }
}

void register_shared_file(const char* path) {
  HKEY key = nullptr;
  if (open_key(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  DWORD type = REG_DWORD, count = 0, size = sizeof count;
  if (RegQueryValueExA(key, path, nullptr, &type, (BYTE*)&count, &size) == ERROR_SUCCESS &&
      size == sizeof count) {
    // A count at its limit stays there: wrapping to 0 would free the file.
    if (count != 0xFFFFFFFFu) ++count;
  } else {
    count = 1;
    type = REG_DWORD;
  }
  RegSetValueExA(key, path, 0, type, (const BYTE*)&count, sizeof count);
  RegCloseKey(key);
}
