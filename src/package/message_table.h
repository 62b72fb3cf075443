// A language's message table resolved from its chunk bytes, and the lookup
// of its texts (pure). Offsets that point outside the table, texts without
// their terminator inside it and group counts that run past its end all read
// as absent texts.
#pragma once
#include <stdint.h>

#include "orvex/message_table_format.h"

struct MessageTable {
  uint8_t* base;  // the chunk content, owned by the language slot
  uint32_t size;
  uint16_t flags;            // MT_*
  uint32_t flags2;           // MT2_*
  const char* product_name;  // null: absent
  const char* label;
  uint32_t folder_root;
  const char* folder_key;
  char* folder_value;  // split in place for a moment by the folder lookup
  const char* default_folder;
  const char* ini_file;
  const char* ini_section;
  const char* ini_key;
  uint8_t* page_sequence;                        // MT_PAGE_SEQUENCE_SIZE bytes inside the table
  const uint8_t* groups[orvex::MT_GROUP_COUNT];  // each at least its count inside
};

// Reads the fixed fields and resolves the text offsets of `table`; the
// groups stay unresolved. False when the table is shorter than its fixed part.
bool resolve_table_texts(uint8_t* table, uint32_t size, MessageTable* out);

// Resolves the offsets of the ten groups.
void resolve_table_groups(MessageTable* table);

// Ends the sequence with the built-in closing page: the first end mark among
// the searched bytes becomes BUILTIN_PAGE followed by a new end mark.
void complete_page_sequence(uint8_t* sequence);

// Text (group, index) of the table; never null, "" when absent.
const char* table_message(const MessageTable* table, uint32_t group, uint32_t index);
