#include "system/uninstall_entry.h"

#include <windows.h>

#include <string.h>

#include "base/file_layer.h"
#include "base/install_log.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "base/path_variables.h"
#include "engine/engine_state.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "package/item_list.h"

using namespace orvex;

namespace {

// The entry's key as the log names it ("HKCU\\...\\Uninstall\\Name").
const char* logged_root;
const char* logged_key;

void log_value(const char* name, const char* value, LONG written) {
  log_line("registry %s\\%s: %s = %s%s", logged_root, logged_key, name, value,
           written == ERROR_SUCCESS ? "" : " (not written)");
}

// REG_SZ with its terminator, as readers of the value expect.
void set_text(HKEY key, const char* name, const char* text) {
  log_value(name, text,
            RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1));
}

void set_number(HKEY key, const char* name, DWORD value) {
  char text[16];
  wsprintfA(text, "%lu", value);
  log_value(name, text, RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value));
}

// Text `index` of the product entry record; its last byte is a zero.
const char* entry_field(uint32_t index) {
  const char* text = (const char*)engine_state.product_entry;
  const char* end = text + engine_state.product_entry_size;
  for (; index && text < end; --index) text += strlen(text) + 1;
  return text < end ? text : "";
}

void set_field(HKEY key, const char* name, uint32_t index) {
  const char* text = entry_field(index);
  if (*text) set_text(key, name, text);
}

// The bytes of the files this installation left in place, its uninstaller's
// image among them, in KB.
DWORD installed_kilobytes() {
  EngineState& s = engine_state;
  uint64_t bytes = s.uninstaller_length;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    uint16_t status = item_status(record);
    if (status == STATUS_UPDATED || status == STATUS_INSTALLED || status == STATUS_AT_RESTART ||
        status == STATUS_UNCHANGED)
      bytes += item_file_size(record);
  }
  return (DWORD)((bytes + 1023) / 1024);
}

// What the product entry record adds to the name and the uninstall command.
void set_product_values(HKEY key, const char* command) {
  EngineState& s = engine_state;
  set_field(key, "DisplayVersion", ENTRY_VERSION);
  set_field(key, "Publisher", ENTRY_PUBLISHER);
  set_field(key, "URLInfoAbout", ENTRY_URL);
  set_field(key, "HelpLink", ENTRY_HELP_URL);
  // The accepted folder ends with its backslash; the entry names it
  // without, as the folder store does.
  char text[PATH_SIZE + 8], folder[PATH_SIZE];
  memcpy(folder, s.destination_dir, PATH_SIZE);
  add_backslash(folder, PATH_SIZE);
  const char* icon = entry_field(ENTRY_ICON);
  if (*icon && strlen(folder) + strlen(icon) < PATH_SIZE) {
    wsprintfA(text, "%s%s", folder, icon);
    if (expand_path_variables(text, text, PATH_SIZE) < PATH_SIZE)
      set_text(key, "DisplayIcon", text);
  }
  strip_backslash(folder);
  set_text(key, "InstallLocation", folder);
  wsprintfA(text, "%s /Q", command);
  set_text(key, "QuietUninstallString", text);
  set_number(key, "EstimatedSize", installed_kilobytes());
  set_number(key, "NoModify", 1);
  set_number(key, "NoRepair", 1);
  SYSTEMTIME now;
  GetLocalTime(&now);
  wsprintfA(text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  set_text(key, "InstallDate", text);
}

// A machine entry of the same name no longer lists the product: the
// user's entry does.
void remove_machine_entry_values(const char* path) {
  HKEY key;
  if (open_key(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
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
  const char* name = s.product_entry ? entry_field(ENTRY_PRODUCT_CODE) : "";
  if (!*name) name = t->product_name;
  size_t prefix = strlen(UNINSTALL_KEY), product = strlen(name);
  char* path = nullptr;
  if (!alloc_buffer((uint32_t)(prefix + product + 1), &path)) return;
  memcpy(path, UNINSTALL_KEY, prefix);
  memcpy(path + prefix, name, product + 1);
  HKEY root = HKEY_LOCAL_MACHINE;
  if (s.install_scope & SCOPE_PER_USER) {
    root = HKEY_CURRENT_USER;
  } else if (s.is_nt && !(t->flags & MT_UNINSTALL_ALL_USERS)) {
    remove_machine_entry_values(path);
    root = HKEY_CURRENT_USER;
  }
  HKEY key;
  logged_root = root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU";
  logged_key = path;
  bool opened = create_key(root, path, &key) == ERROR_SUCCESS;
  if (!opened) {
    logged_root = "HKCU";
    opened = create_key_any_access(HKEY_CURRENT_USER, path, &key) == ERROR_SUCCESS;
  }
  if (!opened) log_line("registry %s\\%s: not made", logged_root, path);
  if (opened) {
    set_text(key, "DisplayName", t->product_name);
    char command[PATH_SIZE + 2];
    uninstall_command(s.uninstaller_path, command);
    set_text(key, "UninstallString", command);
    if (s.product_entry) set_product_values(key, command);
    RegCloseKey(key);
  }
  free_buffer(&path);
}
