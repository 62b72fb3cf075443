// Writes a language's message table from named fields: the fixed part, then
// the texts, then the message groups, with every offset computed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvex/message_table_format.h"
#include "writer/package_writer.h"

namespace orvex::writer {

struct MessageTableRecord {
  uint16_t flags = 0;   // MT_*
  uint32_t flags2 = 0;  // MT2_*
  // Texts: an empty optional is written as offset 0 (absent), which differs
  // from an empty text.
  std::optional<std::string> product_name;
  std::optional<std::string> label;
  uint32_t folder_root = FOLDER_ROOT_CURRENT_USER;
  std::optional<std::string> folder_key;
  std::optional<std::string> folder_value;    // root 4: "machine name\user name"
  std::optional<std::string> default_folder;  // may hold path variables, or "#parent#"
  std::optional<std::string> ini_file;
  std::optional<std::string> ini_section;
  std::optional<std::string> ini_key;
  std::vector<uint8_t> page_sequence;  // page numbers in order; the end mark is added
  std::optional<std::vector<std::string>> groups[MT_GROUP_COUNT];
};

// The chunk content; false (with a reason) when a field does not fit.
bool write_message_table(const MessageTableRecord& table, Bytes* out, std::string* error);

}  // namespace orvex::writer
