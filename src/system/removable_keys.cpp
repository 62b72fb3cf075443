#include "system/removable_keys.h"

namespace {

constexpr uint32_t CLASSES_ROOT = 0x80000000u;
constexpr uint32_t CURRENT_USER = 0x80000001u;
constexpr uint32_t LOCAL_MACHINE = 0x80000002u;
constexpr uint32_t USERS = 0x80000003u;

// A key path, step by step from its first name.
struct KeyPath {
  const char* text;
  size_t length;
};

// Keys below the class registrations that hold everyone's entries.
const char* const CLASS_CONTAINERS[] = {"CLSID",
                                        "Interface",
                                        "TypeLib",
                                        "AppID",
                                        "*",
                                        "Directory",
                                        "Folder",
                                        "Drive",
                                        "AllFilesystemObjects",
                                        "SystemFileAssociations",
                                        "Applications"};

char folded(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

size_t first_length(KeyPath t) {
  size_t n = 0;
  while (n < t.length && t.text[n] != '\\') ++n;
  return n;
}

int steps(KeyPath t) {
  if (t.length == 0) return 0;
  int n = 1;
  for (size_t i = 0; i < t.length; ++i) n += t.text[i] == '\\';
  return n;
}

bool first_is(KeyPath t, const char* name) {
  size_t n = first_length(t), i = 0;
  for (; i < n && name[i]; ++i)
    if (folded(t.text[i]) != folded(name[i])) return false;
  return i == n && name[i] == 0;
}

// Steps past the first name of *t when it is `name`.
bool take(KeyPath* t, const char* name) {
  if (!first_is(*t, name)) return false;
  size_t n = first_length(*t);
  if (n < t->length) ++n;
  t->text += n;
  t->length -= n;
  return true;
}

bool skip_first(KeyPath* t) {
  size_t n = first_length(*t);
  if (n == t->length) return false;
  t->text += n + 1;
  t->length -= n + 1;
  return true;
}

// Not empty, no zero byte, no backslash at either end or twice in a row;
// within the 255 bytes of a registry path the chain can hold.
bool well_formed(KeyPath t) {
  if (t.length == 0 || t.length >= 256 || t.text[0] == '\\' || t.text[t.length - 1] == '\\')
    return false;
  for (size_t i = 0; i < t.length; ++i)
    if (t.text[i] == 0 || (t.text[i] == '\\' && i + 1 < t.length && t.text[i + 1] == '\\'))
      return false;
  return true;
}

// Below HKEY_CLASSES_ROOT or a hive's Software\Classes.
KeyVerdict classes_verdict(KeyPath rest) {
  take(&rest, "Wow6432Node");
  if (rest.length == 0) return KEY_HIVE_LEVEL;
  if (steps(rest) > 1) return KEY_REMOVABLE;
  for (const char* c : CLASS_CONTAINERS)
    if (first_is(rest, c)) return KEY_SHARED_LIST;
  return KEY_REMOVABLE;
}

// Below Software\Microsoft\Windows\CurrentVersion (or Windows NT's): its
// keys are lists every program writes into (Uninstall, Run, App Paths,
// SharedDLLs); only an entry of one may go.
KeyVerdict current_version_verdict(KeyPath rest, bool windows) {
  if (steps(rest) >= 2) return KEY_REMOVABLE;
  if (windows && (rest.length == 0 || first_is(rest, "Uninstall"))) return KEY_PROGRAM_LIST;
  return KEY_SHARED_LIST;
}

// Below a hive's Software key.
KeyVerdict software_verdict(KeyPath rest) {
  take(&rest, "Wow6432Node");
  if (rest.length == 0) return KEY_HIVE_LEVEL;
  if (take(&rest, "Classes")) return classes_verdict(rest);
  if (!take(&rest, "Microsoft")) return KEY_REMOVABLE;
  if (steps(rest) < 2)
    return rest.length == 0 || first_is(rest, "Windows") ? KEY_PROGRAM_LIST : KEY_SHARED_LIST;
  if (take(&rest, "Windows")) {
    if (take(&rest, "CurrentVersion")) return current_version_verdict(rest, true);
  } else if (take(&rest, "Windows NT") && take(&rest, "CurrentVersion")) {
    return current_version_verdict(rest, false);
  }
  return KEY_REMOVABLE;
}

// Below HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or a user's hive in HKEY_USERS.
KeyVerdict hive_verdict(KeyPath rest) {
  if (steps(rest) < 2) return KEY_HIVE_LEVEL;
  if (take(&rest, "Software")) return software_verdict(rest);
  if (take(&rest, "System"))  // a control set's Services, Control
    return steps(rest) >= 3 ? KEY_REMOVABLE : KEY_SHARED_LIST;
  return KEY_REMOVABLE;
}

}  // namespace

KeyVerdict removable_key(uint32_t root, const char* text, size_t length) {
  if (root < CLASSES_ROOT || root > USERS) return KEY_UNKNOWN_ROOT;
  KeyPath path = {text, length};
  if (!well_formed(path)) return KEY_MALFORMED;
  switch (root) {
    case CLASSES_ROOT:
      return classes_verdict(path);
    case CURRENT_USER:
    case LOCAL_MACHINE:
      return hive_verdict(path);
    default:  // USERS: a user's hive, then as in the others
      return skip_first(&path) ? hive_verdict(path) : KEY_HIVE_LEVEL;
  }
}
