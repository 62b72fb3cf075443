/*
 * Checks the DOS header, PE header and section table inside the given bytes, then returns the
 * furthest raw-data end of the sections, or 0 once a check fails.
 */
#include "uninstaller/image_end.h"

#include "base/byte_order.h"

uint32_t pe_image_end(const uint8_t* head, uint32_t size) {
  if (size < 0x40 || head[0] != 'M' || head[1] != 'Z') return 0;
  uint32_t pe = read_u32(head + 0x3C);
  if (pe > size || size - pe < 24 || read_u32(head + pe) != 0x00004550u) return 0;
  uint32_t sections = read_u16(head + pe + 6);
  uint32_t table = pe + 24 + read_u16(head + pe + 20);
  if (sections == 0 || table > size || (size - table) / 40 < sections) return 0;
  uint32_t end = 0;
  for (uint32_t i = 0; i < sections; ++i) {
    const uint8_t* s = head + table + 40 * i;
    uint32_t raw_size = read_u32(s + 16), raw_start = read_u32(s + 20);
    if (raw_size == 0) continue;
    // A sum past 32 bits would wrap to a small end; 0x400 + 0x200 gives 0x600.
    if (raw_start > 0xFFFFFFFFu - raw_size) return 0;
    if (raw_start + raw_size > end) end = raw_start + raw_size;
  }
  return end;
}
