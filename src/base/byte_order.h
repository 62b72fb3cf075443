// Little-endian field access for packed package records. Records are read
// through these helpers only, never by casting a pointer to a struct.
#pragma once
#include <stdint.h>

inline uint16_t read_u16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

inline uint32_t read_u32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline int32_t read_i32(const uint8_t* p) { return (int32_t)read_u32(p); }

inline void write_u32(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
  p[2] = (uint8_t)(v >> 16);
  p[3] = (uint8_t)(v >> 24);
}

// The rolling key used for file contents and for the own module path:
// value = rotate-left(value, 1) + byte, 32-bit wrapping.
inline uint32_t rolling_checksum(uint32_t value, const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) value = ((value << 1) | (value >> 31)) + bytes[i];
  return value;
}
