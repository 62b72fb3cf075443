#include "system/font_name.h"

#include <string.h>

namespace {

constexpr uint32_t OFFSET_TABLE_SIZE = 12;
constexpr uint32_t DIRECTORY_ENTRY_SIZE = 16;
constexpr uint32_t NAMING_HEADER_SIZE = 6;
constexpr uint32_t NAME_RECORD_SIZE = 12;
constexpr uint16_t PLATFORM_MACINTOSH = 1;
constexpr uint16_t NAME_FULL = 4;

// TrueType integers are big-endian.
uint16_t be16(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
  return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

bool read_at(const FontReader& reader, uint64_t offset, void* buffer, uint32_t count) {
  if (offset > UINT32_MAX) return false;
  return reader.read_at(reader.context, (uint32_t)offset, buffer, count);
}

// The naming table's offset from the directory; false when there is none
// within the first FONT_DIRECTORY_LIMIT entries.
bool find_naming_table(const FontReader& reader, uint32_t* offset) {
  uint8_t table[OFFSET_TABLE_SIZE];
  if (!read_at(reader, 0, table, sizeof table)) return false;
  uint32_t tables = be16(table + 4);
  for (uint32_t i = 0; i < tables && i < FONT_DIRECTORY_LIMIT; ++i) {
    uint8_t entry[DIRECTORY_ENTRY_SIZE];
    if (!read_at(reader, OFFSET_TABLE_SIZE + i * DIRECTORY_ENTRY_SIZE, entry, sizeof entry))
      return false;
    if (memcmp(entry, "name", 4) == 0) {
      *offset = be32(entry + 8);
      return true;
    }
  }
  return false;
}

// One record's text into `name`; a text that cannot be read leaves the
// name empty, as the last matching record decides.
void read_record_text(const FontReader& reader, uint64_t strings, const uint8_t* record, char* name,
                      size_t size) {
  uint32_t length = be16(record + 8);
  if (length > size - 1) length = (uint32_t)(size - 1);
  if (!read_at(reader, strings + be16(record + 10), name, length)) length = 0;
  name[length] = 0;
}

}  // namespace

void parse_font_name(const FontReader& reader, char* name, size_t size) {
  if (size == 0) return;
  name[0] = 0;
  uint32_t table = 0;
  if (!find_naming_table(reader, &table)) return;
  uint8_t header[NAMING_HEADER_SIZE];
  if (!read_at(reader, table, header, sizeof header)) return;
  uint32_t count = be16(header + 2);
  uint64_t strings = (uint64_t)table + be16(header + 4);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t record[NAME_RECORD_SIZE];
    // Records lie in file order: once one is past the end, so are the rest.
    if (!read_at(reader, (uint64_t)table + NAMING_HEADER_SIZE + i * NAME_RECORD_SIZE, record,
                 sizeof record))
      break;
    if (be16(record) == PLATFORM_MACINTOSH && be16(record + 6) == NAME_FULL)
      read_record_text(reader, strings, record, name, size);
  }
}
