/*
 * Finds one text in a raw message table by following the group's offset, then stepping over
 * zero-terminated texts until the index is reached.
 */
#include "package/message_lookup.h"

#include <string.h>

#include "orvex/format.h"
#include "package/byte_order.h"

const char* lookup_message(const uint8_t* table, uint32_t table_size, uint32_t group,
                           uint32_t index) {
  if (!table || group >= orvex::MT_GROUP_COUNT || table_size < orvex::MT_FIXED_SIZE) return "";
  uint32_t offset = read_u32(table + orvex::MT_OFFSET_GROUPS + 4 * group);
  if (offset == 0 || offset > table_size - 2) return "";
  uint16_t count = read_u16(table + offset);
  // Without the second test, index 0x10000 would be cut to 0 and return the group's first text.
  if ((uint16_t)index >= count || index > 0xFFFF) return "";
  uint32_t pos = offset + 2;
  for (uint32_t i = 0;; ++i) {
    if (pos >= table_size) return "";
    const void* end = memchr(table + pos, 0, table_size - pos);
    if (!end) return "";
    if (i == index) return (const char*)table + pos;
    pos = (uint32_t)((const uint8_t*)end - table) + 1;
  }
}
