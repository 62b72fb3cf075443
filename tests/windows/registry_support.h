// Registry helpers of the Windows tests: values read back, keys removed.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A value's data (strings without their terminator) and type; false when
// the key or the value is missing.
bool read_value(HKEY root, const std::string& key, const std::string& name, std::string* data,
                DWORD* type = nullptr);
std::string read_text(HKEY root, const std::string& key, const std::string& name);  // "<missing>"
bool key_exists(HKEY root, const std::string& key);
// Deletes a key with everything below it.
void delete_key_tree(HKEY root, const std::string& key);
void delete_value(HKEY root, const std::string& key, const std::string& name);
// The names of a key's values.
std::vector<std::string> value_names(HKEY root, const std::string& key);

// A value as it was when the object was made, put back when it goes (Wine
// lists the host's fonts under the names our fonts take).
class SavedValue {
 public:
  SavedValue(HKEY root, std::string key, std::string name);
  ~SavedValue();
  SavedValue(const SavedValue&) = delete;
  SavedValue& operator=(const SavedValue&) = delete;

 private:
  HKEY root_;
  std::string key_, name_, data_;
  DWORD type_ = 0;
  bool existed_;
};

// What an installation of the demo leaves outside its folder (its
// shortcuts, uninstall entry and stored folder, its component's
// registration, its font and the font's listing), removed when the object
// is made and when it goes.
class DemoSystemChanges {
 public:
  DemoSystemChanges() { remove(); }
  ~DemoSystemChanges() { remove(); }
  static void remove();
  // The demo's font file in the fonts folder.
  static std::string font_path();

 private:
  SavedValue font_value_{HKEY_LOCAL_MACHINE,
                         "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                         "DejaVu Sans Mono (TrueType)"};
};
