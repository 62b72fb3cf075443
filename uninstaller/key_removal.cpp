// Registry keys of the chain, with everything below them.
#include <windows.h>

#include <string.h>

#include "base/native_view.h"
#include "orvex/uninstall_format.h"
#include "system/removable_keys.h"
#include "uninstaller/removal_basics.h"
#include "uninstaller/removal_steps.h"
#include "uninstaller/uninstall_run.h"

namespace {

// Deeper than any key an installation makes.
constexpr int KEY_DEPTH_LIMIT = 32;

const char* root_name(uint32_t root) {
  switch (root) {
    case 0x80000000u:
      return "HKEY_CLASSES_ROOT";
    case 0x80000001u:
      return "HKEY_CURRENT_USER";
    case 0x80000002u:
      return "HKEY_LOCAL_MACHINE";
    default:
      return "HKEY_USERS";
  }
}

bool delete_tree(HKEY parent, const char* name, int depth) {
  HKEY key;
  if (depth > KEY_DEPTH_LIMIT || open_key(parent, name, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return false;
  char sub[256];
  DWORD index = 0;
  // A sub-key that stays is stepped over; the others move up as they go.
  while (RegEnumKeyA(key, index, sub, sizeof sub) == ERROR_SUCCESS)
    if (!delete_tree(key, sub, depth + 1)) ++index;
  RegCloseKey(key);
  return delete_key(parent, name) == ERROR_SUCCESS;
}

bool empty_key(HKEY root, const char* path) {
  HKEY key;
  if (open_key(root, path, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD keys = 1, values = 1;
  bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                                nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               keys == 0 && values == 0;
  RegCloseKey(key);
  return empty;
}

// The keys above a removed one that the installation made for it (a
// vendor's key) go when nothing is left in them; those no record may name
// (system/removable_keys.h) stay.
void remove_empty_parents(uint32_t root_value, char* path) {
  HKEY root = (HKEY)(uintptr_t)root_value;
  for (;;) {
    char* cut = strrchr(path, '\\');
    if (!cut) return;
    *cut = 0;
    if (removable_key(root_value, path, (size_t)(cut - path)) != KEY_REMOVABLE ||
        !empty_key(root, path) || delete_key(root, path) != ERROR_SUCCESS)
      return;
  }
}

}  // namespace

void remove_key_record(const KeyRecord& record) {
  char path[PATH_SIZE];
  memcpy(path, record.path.text, record.path.length);
  path[record.path.length] = 0;
  HKEY root = (HKEY)(uintptr_t)record.root, key;
  if (open_key(root, path, KEY_READ, &key) != ERROR_SUCCESS) return;
  RegCloseKey(key);
  char shown[PATH_SIZE + 24];
  wsprintfA(shown, "%s\\%s", root_name(record.root), path);
  if (!delete_tree(root, path, 0)) {
    report_left(&uninstall_run.report, utext(orvex::UTEXT_LEFT_FAILED), shown);
    return;
  }
  note_removed(shown);
  remove_empty_parents(record.root, path);
}
