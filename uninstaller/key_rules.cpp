#include "uninstaller/key_rules.h"

namespace {

constexpr uint32_t CLASSES_ROOT = 0x80000000u;
constexpr uint32_t CURRENT_USER = 0x80000001u;
constexpr uint32_t LOCAL_MACHINE = 0x80000002u;
constexpr uint32_t USERS = 0x80000003u;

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

uint16_t first_length(ChainText t) {
  uint16_t n = 0;
  while (n < t.length && t.text[n] != '\\') ++n;
  return n;
}

int steps(ChainText t) {
  if (t.length == 0) return 0;
  int n = 1;
  for (uint16_t i = 0; i < t.length; ++i) n += t.text[i] == '\\';
  return n;
}

bool first_is(ChainText t, const char* name) {
  uint16_t n = first_length(t), i = 0;
  for (; i < n && name[i]; ++i)
    if (folded(t.text[i]) != folded(name[i])) return false;
  return i == n && name[i] == 0;
}

// Steps past the first component of *t when it is `name`.
bool take(ChainText* t, const char* name) {
  if (!first_is(*t, name)) return false;
  uint16_t n = first_length(*t);
  if (n < t->length) ++n;
  t->text += n;
  t->length = (uint16_t)(t->length - n);
  return true;
}

bool skip_first(ChainText* t) {
  uint16_t n = first_length(*t);
  if (n == t->length) return false;
  t->text += n + 1;
  t->length = (uint16_t)(t->length - n - 1);
  return true;
}

// Not empty, no zero byte, no backslash at either end or twice in a row.
bool well_formed(ChainText t) {
  if (t.length == 0 || t.length >= 256 || t.text[0] == '\\' || t.text[t.length - 1] == '\\')
    return false;
  for (uint16_t i = 0; i < t.length; ++i)
    if (t.text[i] == 0 || (t.text[i] == '\\' && t.text[i + 1] == '\\')) return false;
  return true;
}

// Below HKEY_CLASSES_ROOT or a hive's Software\Classes.
bool classes_removable(ChainText rest) {
  take(&rest, "Wow6432Node");
  if (rest.length == 0) return false;
  if (steps(rest) > 1) return true;
  for (const char* c : CLASS_CONTAINERS)
    if (first_is(rest, c)) return false;
  return true;
}

// Below a hive's Software key.
bool software_removable(ChainText rest) {
  take(&rest, "Wow6432Node");
  if (rest.length == 0) return false;
  if (take(&rest, "Classes")) return classes_removable(rest);
  if (!take(&rest, "Microsoft")) return true;
  if (steps(rest) < 2) return false;
  // CurrentVersion's keys are lists every program writes into (Uninstall,
  // Run, App Paths, SharedDLLs): only an entry of one may go.
  if ((take(&rest, "Windows") || take(&rest, "Windows NT")) && take(&rest, "CurrentVersion"))
    return steps(rest) >= 2;
  return true;
}

// Below HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or a user's hive in HKEY_USERS.
bool hive_removable(ChainText rest) {
  if (steps(rest) < 2) return false;
  if (take(&rest, "Software")) return software_removable(rest);
  if (take(&rest, "System")) return steps(rest) >= 3;  // a control set's Services, Control
  return true;
}

}  // namespace

bool key_removable(uint32_t root, ChainText path) {
  if (!well_formed(path)) return false;
  switch (root) {
    case CLASSES_ROOT:
      return classes_removable(path);
    case CURRENT_USER:
    case LOCAL_MACHINE:
      return hive_removable(path);
    case USERS:
      return skip_first(&path) && hive_removable(path);
    default:
      return false;
  }
}
