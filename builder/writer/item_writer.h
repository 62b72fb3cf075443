// Writes item records and item lists from structured input.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvex/items.h"
#include "writer/package_writer.h"

namespace orvex::writer {

// File times of the times block, as FILETIME values (100 ns since 1601).
struct ItemTimes {
  uint64_t creation_time = 0;
  uint64_t last_access_time = 0;
  uint64_t last_write_time = 0;
};

struct ItemEntry {
  uint16_t status = 0;  // option bits in the package: ITEM_UNINSTALLER
  uint16_t icon_index = 0;
  // ITEM_HAS_VERSION, ITEM_HAS_LANGUAGE, ITEM_HAS_TIMES and ITEM_IN_BLOCK follow from the
  // optional fields below, whatever this holds.
  uint32_t flags = 0;
  uint32_t flags2 = 0;
  uint32_t destination_kind = DEST_INSTALL_DIR;
  uint32_t checksum = 0;
  uint32_t file_size = 0;
  uint32_t data_offset = 0;
  uint32_t packed_size = 0;

  // Version block: written when either field is given.
  std::optional<uint64_t> version;  // high 32 bits version_ms, low 32 bits version_ls
  std::optional<uint16_t> language_id;
  std::optional<ItemTimes> times;
  // Block part: the item lies in the solid block named by data_offset and
  // packed_size, from this offset of its decoded stream (ITEM_IN_BLOCK).
  std::optional<uint32_t> block_offset;

  std::string relative_path;
  std::string menu_folders;
  std::string menu_shortcut_name;
  std::string menu_arguments;
  std::string menu_icon_file;
  std::string desktop_shortcut_name;
  std::string desktop_arguments;
  std::string desktop_icon_file;
  std::string run_parameters;
  std::string custom_folder;  // DEST_CUSTOM only

  // Takes data_offset, packed_size, file_size and checksum from a stored entry.
  void set_contents(const StoredEntry& entry);
};

// Why the entry cannot be written as a record; empty when it can.
std::string item_entry_error(const ItemEntry& entry);

// The bytes of one record; the entry must have no error.
Bytes item_record(const ItemEntry& entry);

// The content of an item list chunk. False, with the reason naming the
// entry, when an entry cannot be written.
bool item_list(const std::vector<ItemEntry>& entries, Bytes* out, std::string* error);

}  // namespace orvex::writer
