#include "system/uninstall_entry.h"

#include <windows.h>

#include <string.h>

#include "base/file_layer.h"
#include "engine/engine_state.h"
#include "orvex/uninstall_format.h"

using namespace orvex;

namespace {

// REG_SZ with its terminator, as readers of the value expect.
void set_text(HKEY key, const char* name, const char* text) {
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

// A machine entry of the same name no longer lists the product: the
// user's entry does.
void remove_machine_entry_values(const char* path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, "DisplayName");
  RegDeleteValueA(key, "UninstallString");
  RegCloseKey(key);
}

// The uninstaller's path as a command: in double quotes when it holds a
// space, so that Windows never runs a program named by its first words
// ("C:\Program Files\Orvex.exe" for "C:\Program Files\Orvex Demo\...").
void uninstall_command(const char* path, char* out) {
  if (!strchr(path, ' ')) {
    lstrcpynA(out, path, PATH_SIZE + 2);
    return;
  }
  out[0] = '"';
  lstrcpynA(out + 1, path, PATH_SIZE);
  lstrcatA(out, "\"");
}

}  // namespace

void register_uninstall_entry() {
  EngineState& s = engine_state;
  const MessageTable* t = s.active_messages;
  if (!t || !(t->flags & MT_REGISTER_UNINSTALL) || !t->product_name || !*t->product_name) return;
  size_t prefix = strlen(UNINSTALL_KEY), product = strlen(t->product_name);
  char* path = nullptr;
  if (!alloc_buffer((uint32_t)(prefix + product + 1), &path)) return;
  memcpy(path, UNINSTALL_KEY, prefix);
  memcpy(path + prefix, t->product_name, product + 1);
  HKEY root = HKEY_LOCAL_MACHINE;
  if (s.is_nt && !(t->flags & MT_UNINSTALL_ALL_USERS)) {
    remove_machine_entry_values(path);
    root = HKEY_CURRENT_USER;
  }
  HKEY key;
  if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) == ERROR_SUCCESS ||
      RegCreateKeyA(HKEY_CURRENT_USER, path, &key) == ERROR_SUCCESS) {
    set_text(key, "DisplayName", t->product_name);
    char command[PATH_SIZE + 2];
    uninstall_command(s.uninstaller_path, command);
    set_text(key, "UninstallString", command);
    RegCloseKey(key);
  }
  free_buffer(&path);
}
