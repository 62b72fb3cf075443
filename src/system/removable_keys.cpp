#include "system/removable_keys.h"

namespace {

constexpr uint32_t ROOT_FIRST = 0x80000000u;  // HKEY_CLASSES_ROOT
constexpr uint32_t ROOT_USERS = 0x80000003u;  // HKEY_USERS

// The list of installed programs, also as 32-bit programs see it on a
// 64-bit system.
const char* const PROGRAM_LISTS[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};

char fold(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// True when the path is `list` or one of the keys above it.
bool above_or_at(const char* path, size_t length, const char* list) {
  size_t i = 0;
  for (; i < length; ++i)
    if (list[i] == 0 || fold(path[i]) != fold(list[i])) return false;
  return list[i] == 0 || list[i] == '\\';
}

}  // namespace

KeyVerdict removable_key(uint32_t root, const char* path, size_t length) {
  if (root < ROOT_FIRST || root > ROOT_USERS) return KEY_UNKNOWN_ROOT;
  if (length == 0 || path[0] == '\\' || path[length - 1] == '\\') return KEY_MALFORMED;
  size_t levels = 1;
  size_t second = 0;  // where the second name starts
  for (size_t i = 0; i < length; ++i) {
    if (path[i] == 0 || (path[i] == '\\' && path[i + 1] == '\\')) return KEY_MALFORMED;
    if (path[i] != '\\') continue;
    if (++levels == 2) second = i + 1;
  }
  // Below HKEY_USERS each user's hive begins one level down.
  if (root == ROOT_USERS) {
    if (levels <= 2) return KEY_HIVE_LEVEL;
    path += second;
    length -= second;
  } else if (levels == 1) {
    return KEY_HIVE_LEVEL;
  }
  for (const char* list : PROGRAM_LISTS)
    if (above_or_at(path, length, list)) return KEY_PROGRAM_LIST;
  return KEY_REMOVABLE;
}
