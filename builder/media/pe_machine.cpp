/*
 * Recognises a PE file from its first bytes and returns the machine it was built for, or 0.
 */
#include "media/pe_machine.h"

namespace orvex::build {

namespace {

uint32_t u32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

}  // namespace

uint16_t pe_machine(const uint8_t* head, size_t size) {
  constexpr size_t LFANEW = 0x3C;
  if (size < LFANEW + 4 || head[0] != 'M' || head[1] != 'Z') return 0;
  uint32_t pe = u32(head + LFANEW);
  // pe > size is tested first, so size - pe can't wrap around.
  if (pe > size || size - pe < 6 || u32(head + pe) != 0x00004550) return 0;  // "PE\0\0"
  return (uint16_t)(head[pe + 4] | head[pe + 5] << 8);
}

}  // namespace orvex::build
