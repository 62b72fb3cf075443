#include "engine/programs.h"

#include <shellapi.h>
#include <string.h>

#include "base/file_layer.h"
#include "base/install_log.h"
#include "base/path_ops.h"
#include "base/path_variables.h"
#include "base/safe_loading.h"
#include "engine/destination.h"
#include "engine/engine_state.h"
#include "engine/program_lines.h"
#include "package/item_list.h"

using namespace orvex;

namespace {

// How often the wizard is kept alive while the engine waits for a program.
constexpr DWORD WAIT_SLICE_MS = 200;

// GetExitCodeProcess's answer for a process that runs (STILL_ACTIVE, which
// names an NT status that the item outcomes shadow).
constexpr DWORD STILL_RUNNING = 259;

const char OPEN_COMMAND_KEY[] = "\\shell\\open\\command";

const ProgramWait* program_wait;

// Whether an item of this stage starts in this pass. While a restart is
// pending, what has to wait for it is left to the run after the restart,
// which in turn starts only what was left.
bool starts_now(uint32_t flags, uint32_t stage, bool after_install, int restart_state) {
  if ((flags & ITEM_STAGE_MASK) != stage) return false;
  if (stage == STAGE_1 || stage == STAGE_2) {
    bool after_restart = (flags & ITEM_AFTER_RESTART) != 0;
    return after_install ? !(after_restart && restart_state != 0) : after_restart;
  }
  if (stage == STAGE_4 && (flags & ITEM_DOCUMENT)) return true;
  return !after_install || restart_state == 0;
}

bool kind_taken(uint32_t flags, ProgramKinds kinds) {
  bool document = (flags & ITEM_DOCUMENT) != 0;
  if (kinds == RUN_PROGRAMS) return !document;
  if (kinds == RUN_DOCUMENTS) return document;
  return true;
}

// The document in item_path, by its short name: the fallback's command
// line passes it unquoted.
void open_item_document() {
  EngineState& s = engine_state;
  if (!file_exists(s.item_path)) return;
  DWORD n = GetShortPathNameA(s.item_path, s.scratch_path, PATH_SIZE);
  if ((n == 0 || n >= PATH_SIZE) && !copy_whole(s.scratch_path, PATH_SIZE, s.item_path)) return;
  open_document(s.scratch_path, document_extension(s.item_path));
}

// The program in item_path, in destination_dir, with the record's
// parameters; a package of Windows Installer through msiexec.
void run_item_program(ItemRecord record) {
  EngineState& s = engine_state;
  char folder[PATH_SIZE];
  if (copy_whole(folder, sizeof folder, s.destination_dir)) {
    strip_backslash(folder);
    SetCurrentDirectoryA(folder);
  }
  // The expansion only has to hold what a command line can: parameters that
  // do not fit are refused with the program rather than cut.
  char parameters[COMMAND_LINE_SIZE];
  parameters[0] = 0;
  const char* given = item_string(record, ITEM_RUN_PARAMETERS);
  if (*given && expand_path_variables(parameters, given, sizeof parameters) >= sizeof parameters)
    return;
  bool wait = (item_flags(record) & ITEM_WAIT) != 0;
  if (is_msi_package(s.item_path)) {
    char msi[COMMAND_LINE_SIZE];
    char msiexec[PATH_SIZE];
    if (compose_msi_parameters(msi, sizeof msi, s.item_path, parameters) &&
        system_program_path(msiexec, sizeof msiexec, "msiexec.exe"))
      run_program(msiexec, msi, wait);
    return;
  }
  run_program(s.item_path, parameters, wait);
}

}  // namespace

void set_program_wait(const ProgramWait* wait) { program_wait = wait; }

void run_programs(uint32_t stage, ProgramKinds kinds, bool after_install) {
  EngineState& s = engine_state;
  if (s.single_page_mode || !s.first_item) return;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    uint32_t flags = item_flags(record);
    if (!kind_taken(flags, kinds) || !starts_now(flags, stage, after_install, s.restart_state))
      continue;
    resolve_destination(record);
    if (!s.item_path[0]) continue;  // refused: no place to start
    if (flags & ITEM_DOCUMENT)
      open_item_document();
    else
      run_item_program(record);
  }
}

bool run_program(const char* path, const char* parameters, bool wait) {
  HANDLE process;
  if (!start_program(path, parameters, &process)) {
    log_line("program %s %.400s: not started (error %lu)", path, parameters ? parameters : "",
             GetLastError());
    return false;
  }
  if (wait) {
    const ProgramWait* hooks = program_wait;
    if (hooks && hooks->enable_buttons) hooks->enable_buttons(false);
    while (process_running(process)) {
      if (hooks && hooks->keep_alive) hooks->keep_alive();
      // Wakes at the program's end instead of sleeping the slice out.
      WaitForSingleObject(process, WAIT_SLICE_MS);
    }
    if (hooks && hooks->enable_buttons) hooks->enable_buttons(true);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    log_line("program %s %.400s: exit code %ld", path, parameters ? parameters : "", (long)code);
  } else {
    log_line("program %s %.400s: started", path, parameters ? parameters : "");
  }
  CloseHandle(process);
  return true;
}

bool start_program(const char* path, const char* parameters, HANDLE* process) {
  *process = nullptr;
  char command[COMMAND_LINE_SIZE];
  if (!compose_command_line(command, sizeof command, path, parameters)) return false;
  char folder[PATH_SIZE];
  const char* directory = folder_of(folder, sizeof folder, path) ? folder : nullptr;
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started;
  // The program gets none of the engine's handles.
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      directory, &startup, &started))
    return false;
  CloseHandle(started.hThread);
  *process = started.hProcess;
  return true;
}

bool process_running(HANDLE process) {
  DWORD code;
  return GetExitCodeProcess(process, &code) && code == STILL_RUNNING;
}

bool open_document(const char* path, const char* extension) {
  char folder[PATH_SIZE];
  const char* directory =
      !is_web_address(path) && folder_of(folder, sizeof folder, path) ? folder : nullptr;
  INT_PTR shown = (INT_PTR)ShellExecuteA(nullptr, "open", path, nullptr, directory, SW_SHOW);
  bool opened = shown > 32 || open_with_file_type(path, extension);
  log_line("document %s: %s", path, opened ? "opened" : "not opened");
  return opened;
}

bool open_with_file_type(const char* path, const char* extension) {
  if (!extension || !*extension) return false;
  char key[PATH_SIZE];
  if (read_default_value(HKEY_CLASSES_ROOT, extension, key) != ERROR_SUCCESS || !key[0])
    return false;
  size_t n = strlen(key);
  if (n + sizeof OPEN_COMMAND_KEY > sizeof key) return false;
  memcpy(key + n, OPEN_COMMAND_KEY, sizeof OPEN_COMMAND_KEY);
  char command[PATH_SIZE];
  if (read_default_value(HKEY_CLASSES_ROOT, key, command) != ERROR_SUCCESS) return false;
  char line[COMMAND_LINE_SIZE];
  if (!compose_document_command(line, sizeof line, command, path)) return false;
  return WinExec(line, SW_SHOW) > 31;
}

LONG read_default_value(HKEY root, const char* key_path, char* value) {
  value[0] = 0;
  HKEY key;
  LONG opened = RegOpenKeyExA(root, key_path, 0, KEY_QUERY_VALUE, &key);
  if (opened != ERROR_SUCCESS) return opened;
  char read[PATH_SIZE];
  DWORD type = 0;
  DWORD size = sizeof read;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, (BYTE*)read, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // A value may be stored without its terminator; one that fills the
    // buffer without it was longer than it and is not taken cut.
    size_t length = strnlen(read, size);
    if (length < sizeof read) {
      read[length] = 0;
      if (type == REG_SZ) {
        memcpy(value, read, length + 1);
      } else {
        DWORD needed = ExpandEnvironmentStringsA(read, value, PATH_SIZE);
        if (needed == 0 || needed > PATH_SIZE) value[0] = 0;
      }
    }
  }
  RegCloseKey(key);
  return ERROR_SUCCESS;
}
