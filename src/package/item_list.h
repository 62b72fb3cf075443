// The item list: records read in place in the loaded chunk body. The list is
// checked once when it is loaded; after that every accessor may trust the
// record's size, blocks and strings.
#pragma once
#include <stdint.h>

#include "orvex/items.h"

// A record in its list: the address of its first byte.
typedef uint8_t* ItemRecord;

// Checks a loaded list body: the count matches the records, each record is
// at least its fixed part and blocks, its strings end inside it, and the
// last record ends exactly at the end of the body. Clears the run-time
// `temp_path` fields. False rejects the package.
bool prepare_item_list(uint8_t* list, uint32_t size);

// Count and first record of a prepared list (null when it has no records).
uint32_t item_list_count(const uint8_t* list);
ItemRecord item_list_first(uint8_t* list);

// The record `record_size` bytes further on; walks are bounded by the count.
ItemRecord next_record(ItemRecord record);

// String n of the record ("" when the record has no such string).
const char* item_string(const uint8_t* record, uint32_t n);

// Offset of string 0: after the fixed part and the blocks `flags` announces.
uint32_t item_strings_offset(uint32_t flags);

uint32_t item_record_size(const uint8_t* record);
uint16_t item_status(const uint8_t* record);
void set_item_status(uint8_t* record, uint16_t status);
uint16_t item_icon_index(const uint8_t* record);
uint32_t item_flags(const uint8_t* record);
void set_item_flags(uint8_t* record, uint32_t flags);
uint32_t item_flags2(const uint8_t* record);
uint32_t item_destination_kind(const uint8_t* record);
uint32_t item_checksum(const uint8_t* record);
uint32_t item_file_size(const uint8_t* record);
uint32_t item_data_offset(const uint8_t* record);
uint32_t item_packed_size(const uint8_t* record);

// Version block fields; 0 when the record has no version block.
uint32_t item_version_ms(const uint8_t* record);
uint32_t item_version_ls(const uint8_t* record);
uint32_t item_language_id(const uint8_t* record);

// The times block (creation, last access, last write as 8-byte FILETIMEs),
// or null when the record has none.
const uint8_t* item_times(const uint8_t* record);

// With ITEM_IN_BLOCK: where the item's bytes begin in its block's decoded
// stream; 0 otherwise.
uint32_t item_block_offset(const uint8_t* record);

// The name of the record's kept temporary file, or null. The record owns
// nothing: the caller allocates and frees the name. Setting returns false
// only when the reference cannot be stored (no memory for it).
char* item_temp_path(const uint8_t* record);
bool set_item_temp_path(uint8_t* record, char* path);
