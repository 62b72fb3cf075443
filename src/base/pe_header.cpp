/*
 * Follows the headers from the DOS header over the PE signature and the optional header to the
 * security entry, checking each position against the size before reading there.
 */
#include "base/pe_header.h"

#include "base/byte_order.h"

namespace {

constexpr uint32_t PE_SIGNATURE = 0x00004550u;  // "PE\0\0"
constexpr uint16_t MAGIC_PE32 = 0x10B;
constexpr uint16_t MAGIC_PE32_PLUS = 0x20B;
constexpr uint32_t SECURITY_ENTRY = 4;

}  // namespace

bool pe_certificate_table(const uint8_t* head, uint32_t size, uint32_t* offset, uint32_t* length) {
  *offset = *length = 0;
  if (size < 0x40 || head[0] != 'M' || head[1] != 'Z') return false;
  uint32_t pe = read_u32(head + 0x3C);
  // pe > size comes first so that the subtraction cannot wrap; 24 bytes are the signature and file
  // header, 2 the magic.
  if (pe > size || size - pe < 24 + 2 || read_u32(head + pe) != PE_SIGNATURE) return false;
  uint32_t optional = pe + 24, optional_size = read_u16(head + pe + 20);
  uint16_t magic = read_u16(head + optional);
  // Where the count of data directories and the directories lie.
  uint32_t count_at = magic == MAGIC_PE32 ? 92 : magic == MAGIC_PE32_PLUS ? 108 : 0;
  if (count_at == 0) return false;
  // Skips the count and four entries of 8 bytes: 92 + 4 + 32 = 128 for PE32, 144 for PE32+.
  uint32_t entry = count_at + 4 + 8 * SECURITY_ENTRY;
  if (optional_size < entry + 8 || size - optional < entry + 8) return false;
  // Entry 4 exists only when the count is at least 5.
  if (read_u32(head + optional + count_at) <= SECURITY_ENTRY) return false;
  *offset = read_u32(head + optional + entry);
  *length = read_u32(head + optional + entry + 4);
  return *length != 0;
}
