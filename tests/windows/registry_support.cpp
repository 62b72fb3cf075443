/*
 * Reads, lists and removes registry keys and values for the tests. The functions open and close
 * their own key handles, so none is left open between calls. SavedValue builds on read_value and
 * delete_value to restore a value when it is destroyed, and DemoSystemChanges uses the deleting
 * functions to clear what an installation left.
 */
#include "registry_support.h"

#include <utility>

bool read_value(HKEY root, const std::string& key, const std::string& name, std::string* data,
                DWORD* type) {
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  // A value of more than 2048 bytes makes the query fail and so counts as missing.
  char buffer[2048];
  DWORD size = sizeof buffer, t = 0;
  bool ok = RegQueryValueExA(k, name.c_str(), nullptr, &t, (BYTE*)buffer, &size) == ERROR_SUCCESS;
  RegCloseKey(k);
  if (!ok) return false;
  // The stored size of a string includes its closing zero: "abc" takes 4 bytes and comes back as
  // 3. Other types keep all their bytes.
  if ((t == REG_SZ || t == REG_EXPAND_SZ) && size > 0 && buffer[size - 1] == 0) --size;
  data->assign(buffer, size);
  if (type) *type = t;
  return true;
}

std::string read_text(HKEY root, const std::string& key, const std::string& name) {
  std::string data;
  return read_value(root, key, name, &data) ? data : "<missing>";
}

bool key_exists(HKEY root, const std::string& key) {
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

void delete_key_tree(HKEY root, const std::string& key) {
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
    char name[256];
    for (;;) {
      DWORD size = sizeof name;
      // The index stays 0, as each deletion moves the remaining subkeys down; counting up would
      // pass some over.
      if (RegEnumKeyExA(k, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      delete_key_tree(k, name);
    }
    RegCloseKey(k);
  }
  RegDeleteKeyA(root, key.c_str());
}

void delete_value(HKEY root, const std::string& key, const std::string& name) {
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
  RegDeleteValueA(k, name.c_str());
  RegCloseKey(k);
}

std::vector<std::string> value_names(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  char name[1024];
  for (DWORD i = 0;; ++i) {
    // The call overwrites size with the length of the name, so it is set again for each value.
    DWORD size = sizeof name;
    if (RegEnumValueA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(name);
  }
  RegCloseKey(k);
  return names;
}

SavedValue::SavedValue(HKEY root, std::string key, std::string name)
    : root_(root), key_(std::move(key)), name_(std::move(name)) {
  existed_ = read_value(root_, key_, name_, &data_, &type_);
}

SavedValue::~SavedValue() {
  delete_value(root_, key_, name_);
  if (!existed_) return;
  HKEY k;
  if (RegOpenKeyExA(root_, key_.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
  std::string data = data_;
  // read_value took the closing zero off, so it is added again before the string is written.
  if (type_ == REG_SZ || type_ == REG_EXPAND_SZ) data.push_back('\0');
  RegSetValueExA(k, name_.c_str(), 0, type_, (const BYTE*)data.data(), (DWORD)data.size());
  RegCloseKey(k);
}

std::string DemoSystemChanges::font_path() {
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  return std::string(windows) + "\\Fonts\\DejaVuSansMono.ttf";
}

// Results are ignored, since there may be nothing to remove. The member font_value_ is read before
// the constructor calls this and restored after the destructor has, so a listing that was there
// before survives.
void DemoSystemChanges::remove() {
  delete_key_tree(HKEY_CURRENT_USER, "Software\\Orvex Demo\\Component");
  delete_value(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
               "DejaVu Sans Mono (TrueType)");
  DeleteFileA(font_path().c_str());
}
