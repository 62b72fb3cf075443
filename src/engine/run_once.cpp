#include "engine/run_once.h"

#include <windows.h>

#include <string.h>

#include "base/install_log.h"
#include "base/native_view.h"
#include "engine/engine_state.h"
#include "orvex/format.h"
#include "orvex/uninstall_format.h"

namespace {

// A per-user setup's programs run at the user's next logon.
HKEY open_run_once_key() {
  HKEY key = nullptr;
  if (!(engine_state.install_scope & orvex::SCOPE_PER_USER) &&
      create_key(HKEY_LOCAL_MACHINE, orvex::RUN_ONCE_KEY, &key) == ERROR_SUCCESS)
    return key;
  if (create_key_any_access(HKEY_CURRENT_USER, orvex::RUN_ONCE_KEY, &key) == ERROR_SUCCESS)
    return key;
  return nullptr;
}

bool value_exists(HKEY key, const char* name) {
  BYTE data[360];
  DWORD size = sizeof data;
  LONG r = RegQueryValueExA(key, name, nullptr, nullptr, data, &size);
  return r == ERROR_SUCCESS || r == ERROR_MORE_DATA;
}

}  // namespace

RunOnceResult store_run_once_command(const char* command) {
  EngineState& s = engine_state;
  HKEY key = open_run_once_key();
  if (!key) return RUN_ONCE_NO_KEY;
  RunOnceResult result = RUN_ONCE_NAMES_TAKEN;
  while (s.launch_counter < orvex::RUN_ONCE_LIMIT) {
    char name[16];
    // wsprintfA: the C library's formatting would add its whole printf.
    wsprintfA(name, "%s%03d", orvex::RUN_ONCE_PREFIX, s.launch_counter++);
    if (value_exists(key, name)) continue;
    // The data of a REG_SZ value includes its terminating zero.
    LONG r = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)command, (DWORD)strlen(command) + 1);
    result = r == ERROR_SUCCESS ? RUN_ONCE_STORED : RUN_ONCE_WRITE_FAILED;
    log_line("RunOnce %s = %s%s", name, command, r == ERROR_SUCCESS ? "" : " (not written)");
    break;
  }
  RegCloseKey(key);
  return result;
}
