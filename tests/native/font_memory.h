// A font file held in memory, read through the parser's reader; shared by
// the font-name tests and the fuzz target.
#pragma once
#include <cstring>
#include <vector>

#include "system/font_name.h"

inline bool read_font_memory(void* context, uint32_t offset, void* buffer, uint32_t count) {
  auto* bytes = static_cast<const std::vector<uint8_t>*>(context);
  if (offset > bytes->size() || count > bytes->size() - offset) return false;
  if (count) std::memcpy(buffer, bytes->data() + offset, count);
  return true;
}

inline FontReader font_memory_reader(const std::vector<uint8_t>& bytes) {
  return FontReader{const_cast<std::vector<uint8_t>*>(&bytes), read_font_memory};
}
