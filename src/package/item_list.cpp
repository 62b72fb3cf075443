/*
 * Checks a packed list of variable-length records once, then reads and edits the records in place.
 * prepare_item_list must succeed first: the accessors and the walk from item_list_first through
 * next_record trust the lengths it verified. A record is a fixed part, optional blocks chosen by
 * its flags, then zero-terminated strings, so the position of whatever follows the fixed part is
 * worked out from the flags. Temporary paths live in a 32-bit field of the record, directly or
 * through a slot table where pointers are wider.
 */
#include "package/item_list.h"

#include <stdlib.h>
#include <string.h>

#include "base/byte_order.h"

using namespace orvex;

namespace {

// Version and language share one block, so either flag alone means the whole block is there.
const uint8_t* block_start(const uint8_t* record, uint32_t flags) {
  return (flags & (ITEM_HAS_VERSION | ITEM_HAS_LANGUAGE)) ? record + ITEM_FIXED_SIZE : nullptr;
}

// Start of string n inside [p, end), or null when one of the strings up to
// and including n has no terminator before `end`.
const char* find_string(const uint8_t* p, const uint8_t* end, uint32_t n) {
  // When p reaches `end` the search length is 0 and memchr finds nothing, so a missing string
  // gives null without reading past the record.
  for (uint32_t i = 0;; ++i) {
    const void* zero = memchr(p, 0, (size_t)(end - p));
    if (!zero) return nullptr;
    if (i == n) return (const char*)p;
    p = (const uint8_t*)zero + 1;
  }
}

void write_u16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

#if UINTPTR_MAX > 0xFFFFFFFFu
// References wider than the 32-bit field: the field holds a 1-based slot of
// this table, one slot per record that has a temporary file.
char** temp_path_slots;
uint32_t temp_path_slot_count;

// Returns a 1-based slot, leaving 0 to mean none or out of memory. Freed slots are reused before
// the table grows. With all 64 slots taken it grows to 128 and slot 65 is returned.
uint32_t free_temp_path_slot() {
  for (uint32_t i = 0; i < temp_path_slot_count; ++i)
    if (!temp_path_slots[i]) return i + 1;
  uint32_t count = temp_path_slot_count ? temp_path_slot_count * 2 : 64;
  char** grown = (char**)realloc(temp_path_slots, count * sizeof(char*));
  // A failed realloc leaves the old table valid, and the static pointer still refers to it.
  if (!grown) return 0;
  // realloc leaves the added part undefined, and a null entry is what marks a slot as free.
  memset(grown + temp_path_slot_count, 0, (count - temp_path_slot_count) * sizeof(char*));
  temp_path_slots = grown;
  uint32_t slot = temp_path_slot_count + 1;
  temp_path_slot_count = count;
  return slot;
}
#endif

}  // namespace

// The order of the blocks is fixed: version and language, times, block part, strings. item_times
// and item_block_offset count back from this result, so a new block must be fitted into them too.
uint32_t item_strings_offset(uint32_t flags) {
  uint32_t offset = ITEM_FIXED_SIZE;
  if (flags & (ITEM_HAS_VERSION | ITEM_HAS_LANGUAGE)) offset += ITEM_VERSION_BLOCK_SIZE;
  if (flags & ITEM_HAS_TIMES) offset += ITEM_TIMES_BLOCK_SIZE;
  if (flags & ITEM_IN_BLOCK) offset += ITEM_BLOCK_PART_SIZE;
  return offset;
}

bool prepare_item_list(uint8_t* list, uint32_t size) {
  if (!list || size < ITEM_LIST_HEADER_SIZE) return false;
  uint32_t count = read_u32(list);
  uint32_t offset = ITEM_LIST_HEADER_SIZE;
  // Each record takes at least its fixed part, so the walk ends within
  // size / 40 steps whatever the count says.
  for (uint32_t i = 0; i < count; ++i) {
    // Cannot wrap: the header size was checked above and no record is accepted that is longer than
    // what remains, so offset never passes size.
    uint32_t remaining = size - offset;
    if (remaining < ITEM_FIXED_SIZE) return false;
    uint8_t* record = list + offset;
    uint32_t length = read_u32(record);
    if (length > remaining) return false;
    uint32_t flags = item_flags(record);
    uint32_t strings = item_strings_offset(flags);
    // Also rejects a length of 0, which would keep the walk on the same record.
    if (length < strings) return false;
    uint32_t needed =
        item_destination_kind(record) == DEST_CUSTOM ? ITEM_CUSTOM_STRING_COUNT : ITEM_STRING_COUNT;
    // Finding the last required string proves that all those before it are terminated inside the
    // record as well.
    if (!find_string(record + strings, record + length, needed - 1)) return false;
    // The stored value must not survive, or item_temp_path would take it for a slot or a pointer.
    write_u32(record + ITEM_TEMP_PATH, 0);
    offset += length;
  }
  // Bytes left over after the last counted record make the list invalid.
  return offset == size;
}

uint32_t item_list_count(const uint8_t* list) { return list ? read_u32(list) : 0; }

ItemRecord item_list_first(uint8_t* list) {
  return item_list_count(list) ? list + ITEM_LIST_HEADER_SIZE : nullptr;
}

// Does not know where the list ends; after the last record the result points past it, so callers
// must count with item_list_count.
ItemRecord next_record(ItemRecord record) { return record + item_record_size(record); }

const char* item_string(const uint8_t* record, uint32_t n) {
  uint32_t length = item_record_size(record);
  uint32_t start = item_strings_offset(item_flags(record));
  // Without this test a start beyond the record would give find_string a negative distance, which
  // becomes a huge search length.
  if (start >= length) return "";
  const char* s = find_string(record + start, record + length, n);
  return s ? s : "";
}

uint32_t item_record_size(const uint8_t* record) { return read_u32(record + ITEM_RECORD_SIZE); }
uint16_t item_status(const uint8_t* record) { return read_u16(record + ITEM_STATUS); }
void set_item_status(uint8_t* record, uint16_t status) { write_u16(record + ITEM_STATUS, status); }
uint16_t item_icon_index(const uint8_t* record) { return read_u16(record + ITEM_ICON_INDEX); }
uint32_t item_flags(const uint8_t* record) { return read_u32(record + ITEM_FLAGS); }
void set_item_flags(uint8_t* record, uint32_t flags) { write_u32(record + ITEM_FLAGS, flags); }
uint32_t item_flags2(const uint8_t* record) { return read_u32(record + ITEM_FLAGS2); }
uint32_t item_destination_kind(const uint8_t* record) {
  return read_u32(record + ITEM_DESTINATION_KIND);
}
uint32_t item_checksum(const uint8_t* record) { return read_u32(record + ITEM_CHECKSUM); }
uint32_t item_file_size(const uint8_t* record) { return read_u32(record + ITEM_FILE_SIZE); }
uint32_t item_data_offset(const uint8_t* record) { return read_u32(record + ITEM_DATA_OFFSET); }
uint32_t item_packed_size(const uint8_t* record) { return read_u32(record + ITEM_PACKED_SIZE); }

uint32_t item_version_ms(const uint8_t* record) {
  const uint8_t* block = block_start(record, item_flags(record));
  return block ? read_u32(block + ITEM_VERSION_MS) : 0;
}

uint32_t item_version_ls(const uint8_t* record) {
  const uint8_t* block = block_start(record, item_flags(record));
  return block ? read_u32(block + ITEM_VERSION_LS) : 0;
}

uint32_t item_language_id(const uint8_t* record) {
  const uint8_t* block = block_start(record, item_flags(record));
  return block ? read_u32(block + ITEM_LANGUAGE_ID) : 0;
}

const uint8_t* item_times(const uint8_t* record) {
  uint32_t flags = item_flags(record);
  if (!(flags & ITEM_HAS_TIMES)) return nullptr;
  // Leaving out the block part makes the computed offset the end of the times block, so one block
  // size back is its start.
  return record + item_strings_offset(flags & ~ITEM_IN_BLOCK) - ITEM_TIMES_BLOCK_SIZE;
}

uint32_t item_block_offset(const uint8_t* record) {
  uint32_t flags = item_flags(record);
  if (!(flags & ITEM_IN_BLOCK)) return 0;
  // The block part is the last one before the strings, whichever other blocks are present.
  return read_u32(record + item_strings_offset(flags) - ITEM_BLOCK_PART_SIZE);
}

#if UINTPTR_MAX > 0xFFFFFFFFu
char* item_temp_path(const uint8_t* record) {
  uint32_t slot = read_u32(record + ITEM_TEMP_PATH);
  return slot && slot <= temp_path_slot_count ? temp_path_slots[slot - 1] : nullptr;
}

// Keeps the pointer itself, not a copy, and frees nothing when a path is replaced or cleared.
// False means the table could not grow and the path was not recorded.
bool set_item_temp_path(uint8_t* record, char* path) {
  uint32_t slot = read_u32(record + ITEM_TEMP_PATH);
  // A number outside the table counts as no slot, so it is never used as an index.
  if (slot > temp_path_slot_count) slot = 0;
  if (!path) {
    if (slot) temp_path_slots[slot - 1] = nullptr;
    write_u32(record + ITEM_TEMP_PATH, 0);
    return true;
  }
  if (!slot) slot = free_temp_path_slot();
  if (!slot) return false;
  temp_path_slots[slot - 1] = path;
  write_u32(record + ITEM_TEMP_PATH, slot);
  return true;
}
#else
char* item_temp_path(const uint8_t* record) {
  // Pointers fit the field here, so it holds the address itself and 0 reads back as null.
  return (char*)(uintptr_t)read_u32(record + ITEM_TEMP_PATH);
}

bool set_item_temp_path(uint8_t* record, char* path) {
  write_u32(record + ITEM_TEMP_PATH, (uint32_t)(uintptr_t)path);
  return true;
}
#endif
