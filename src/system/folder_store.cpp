/*
 * Saves the chosen folder by the lookup fields of the active message table, once to the registry
 * and once to an INI file. Each store function checks its own flag and names first, then takes a
 * trimmed copy of destination_dir, writes it and logs the outcome, so a failed write shows only in
 * the log. The index-to-root mapping is shared with the folder lookup, which keeps reading and
 * writing on the same root.
 */
#include "system/folder_store.h"

#include <windows.h>

#include <string.h>

#include "base/file_layer.h"
#include "base/install_log.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "base/path_variables.h"
#include "engine/engine_state.h"

using namespace orvex;

namespace {

// destination_dir as the folder is stored: without its trailing backslash.
void stored_form(char* folder) {
  // Copies PATH_SIZE bytes whatever the text length, so the caller's buffer must be that large.
  // Trimming the copy leaves destination_dir as it was.
  memcpy(folder, engine_state.destination_dir, PATH_SIZE);
  strip_backslash(folder);
}

// Text for the log only. It must agree with folder_root_key: index 4 gives HKLM and an index such
// as 7 gives HKCU in both.
const char* root_name(uint32_t root) {
  static const char* const names[] = {"HKCR", "HKCU", "HKLM", "HKU", "HKLM"};
  return root < 5 ? names[root] : "HKCU";
}

// REG_SZ with its terminator.
void set_folder_value(HKEY key, const char* root, const char* path, const char* name) {
  char folder[PATH_SIZE];
  stored_form(folder);
  LONG r = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)folder, (DWORD)strlen(folder) + 1);
  log_line("registry %s\\%s: %s = %s%s", root, path, name ? name : "", folder,
           r == ERROR_SUCCESS ? "" : " (not written)");
}

}  // namespace

HKEY folder_root_key(uint32_t root) {
  switch (root) {
    case FOLDER_ROOT_CLASSES:
      return HKEY_CLASSES_ROOT;
    case FOLDER_ROOT_LOCAL_MACHINE:
    case FOLDER_ROOT_MACHINE_THEN_USER:
      return HKEY_LOCAL_MACHINE;
    case FOLDER_ROOT_USERS:
      return HKEY_USERS;
    default:
      return HKEY_CURRENT_USER;
  }
}

void store_folder_in_registry() {
  const MessageTable* t = engine_state.active_messages;
  if (!t || !(t->flags & MT_STORE_FOLDER_REGISTRY) || !t->folder_key) return;
  bool two_roots = t->folder_root == FOLDER_ROOT_MACHINE_THEN_USER;
  // "machine\user": split in place for the two writes and joined again, as
  // the folder lookup of a later run reads the text whole.
  char* value = t->folder_value;
  // With root 4, "Dir\UserDir" gives value "Dir" and user_name "UserDir"; without a backslash both
  // roots use the same name.
  char* split = two_roots && value ? strchr(value, '\\') : nullptr;
  const char* user_name = split ? split + 1 : value;
  if (split) *split = 0;
  HKEY key;
  if (create_key(folder_root_key(t->folder_root), t->folder_key, &key) == ERROR_SUCCESS) {
    set_folder_value(key, root_name(t->folder_root), t->folder_key, value);
    RegCloseKey(key);
  } else if (two_roots &&
             create_key_any_access(HKEY_CURRENT_USER, t->folder_key, &key) == ERROR_SUCCESS) {
    set_folder_value(key, "HKCU", t->folder_key, user_name);
    RegCloseKey(key);
  }
  if (split) *split = '\\';
}

void store_folder_in_ini() {
  const MessageTable* t = engine_state.active_messages;
  if (!t || !(t->flags & MT_STORE_FOLDER_INI) || !t->ini_file || !t->ini_section || !t->ini_key)
    return;
  char* file = nullptr;
  // From here on the expanded path is held in a buffer that must reach free_buffer.
  if (!expand_into_buffer(t->ini_file, &file)) return;
  char folder[PATH_SIZE];
  stored_form(folder);
  BOOL written = WritePrivateProfileStringA(t->ini_section, t->ini_key, folder, file);
  log_line("ini %s [%s] %s = %s%s", file, t->ini_section, t->ini_key, folder,
           written ? "" : " (not written)");
  // Writes the system's cached copy of the file to disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
  free_buffer(&file);
}
