/*
 * Turns a language's chunk bytes into a MessageTable whose pointers lead into those same bytes, so
 * the chunk must outlive it. resolve_table_texts comes first, since it sets the base and size that
 * resolve_table_groups and table_message work from.
 */
#include "package/message_table.h"

#include <string.h>

#include "base/byte_order.h"
#include "orvex/setup_header_format.h"

using namespace orvex;

namespace {

// The text at the offset stored at `field`, when it ends inside the table.
char* table_text(uint8_t* table, uint32_t size, uint32_t field) {
  uint32_t offset = read_u32(table + field);
  // Offset 0 means the text is absent. Finding the zero here lets users of the pointer read it as
  // a C string without knowing the table's size.
  if (offset == 0 || offset >= size || !memchr(table + offset, 0, size - offset)) return nullptr;
  return (char*)table + offset;
}

}  // namespace

bool resolve_table_texts(uint8_t* table, uint32_t size, MessageTable* out) {
  memset(out, 0, sizeof *out);
  if (!table || size < MT_FIXED_SIZE) return false;
  out->base = table;
  out->size = size;
  out->flags = read_u16(table + MT_OFFSET_FLAGS);
  out->flags2 = read_u32(table + MT_OFFSET_FLAGS2);
  out->folder_root = read_u32(table + MT_OFFSET_FOLDER_ROOT);
  out->product_name = table_text(table, size, MT_OFFSET_PRODUCT_NAME);
  out->label = table_text(table, size, MT_OFFSET_LABEL);
  out->default_folder = table_text(table, size, MT_OFFSET_DEFAULT_FOLDER);
  out->folder_key = table_text(table, size, MT_OFFSET_FOLDER_KEY);
  out->folder_value = table_text(table, size, MT_OFFSET_FOLDER_VALUE);
  out->ini_file = table_text(table, size, MT_OFFSET_INI_FILE);
  out->ini_section = table_text(table, size, MT_OFFSET_INI_SECTION);
  out->ini_key = table_text(table, size, MT_OFFSET_INI_KEY);
  out->page_sequence = table + MT_OFFSET_PAGE_SEQUENCE;
  return true;
}

void resolve_table_groups(MessageTable* t) {
  for (uint32_t g = 0; g < MT_GROUP_COUNT; ++g) {
    uint32_t offset = read_u32(t->base + MT_OFFSET_GROUPS + 4 * g);
    // The group's 16-bit count must fit: in a table of 100 bytes the last usable offset is 98. The
    // size was checked against MT_FIXED_SIZE, so the subtraction cannot wrap.
    bool inside = offset != 0 && offset <= t->size - 2;
    t->groups[g] = inside ? t->base + offset : nullptr;
  }
}

// Edits the chunk in place, and runs once per table: a second call would add another BUILTIN_PAGE.
// A sequence without an end mark in the searched bytes stays as it is.
void complete_page_sequence(uint8_t* sequence) {
  for (uint32_t i = 0; i < MT_PAGE_SEQUENCE_SEARCHED; ++i) {
    if (sequence[i] == MT_PAGE_SEQUENCE_END) {
      sequence[i] = (uint8_t)BUILTIN_PAGE;
      sequence[i + 1] = MT_PAGE_SEQUENCE_END;
      return;
    }
  }
}

const char* table_message(const MessageTable* t, uint32_t group, uint32_t index) {
  if (!t || group >= MT_GROUP_COUNT || !t->groups[group]) return "";
  const uint8_t* group_start = t->groups[group];
  const uint8_t* end = t->base + t->size;
  uint16_t wanted = (uint16_t)index;  // indexes are 16-bit, as the counts
  if (wanted >= read_u16(group_start)) return "";
  const uint8_t* text = group_start + 2;
  // Texts lie back to back without offsets of their own, so reaching text 2 means passing the
  // zeros of texts 0 and 1.
  for (uint16_t i = 0;; ++i) {
    if (text >= end) return "";
    const uint8_t* zero = (const uint8_t*)memchr(text, 0, (size_t)(end - text));
    if (!zero) return "";
    if (i == wanted) return (const char*)text;
    text = zero + 1;
  }
}
