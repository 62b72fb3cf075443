// A registry export as regedit writes it ("Windows Registry Editor Version
// 5.00" in UTF-16LE, or REGEDIT4 in ANSI) read into its keys and values.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvex::build {

// Value name ("" for the default value, "@") -> its data as the export
// spells it after the "=": "\"text\"", "dword:0000000a", "hex(7):41,00,...".
using RegistryValues = std::map<std::string, std::string>;
// Key path as exported, root spelled out ("HKEY_CURRENT_USER\Software\X")
// -> its values.
using RegistryTree = std::map<std::string, RegistryValues>;

// Adds the keys and values of an export (its bytes as the file holds them)
// to `tree`; false when the bytes are no registry export.
bool read_registry_export(const std::string& bytes, RegistryTree* tree);

// The key with the short name of its root (HKLM, HKCU, HKCR, HKU).
std::string short_key(const std::string& key);

// Data as a reader wants it: "\"text\"" for strings, "dword 10",
// "expand \"%x%\"", "multi \"a\" \"b\"", "hex 01 02 ..." (cut after 32 bytes).
std::string readable_data(const std::string& data);

// The text of a string value (REG_SZ or REG_EXPAND_SZ); false for other data.
bool text_data(const std::string& data, std::string* text);

// The strings of a REG_MULTI_SZ value ("hex(7):..."); empty for other data.
std::vector<std::string> multi_strings(const std::string& data);

// What PendingFileRenameOperations asks of the next restart.
struct PendingRename {
  std::string source;       // "C:\..." (the "\??\" prefix taken off)
  std::string destination;  // empty: the source is deleted
};
std::vector<PendingRename> pending_renames(const RegistryTree& tree);

}  // namespace orvex::build
