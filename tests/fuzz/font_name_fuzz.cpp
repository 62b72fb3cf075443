// libFuzzer target: any file at all gives a terminated name within the
// buffer, without reading outside the file.
#include <cstring>
#include <vector>

#include "../native/font_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  char name[64];
  std::memset(name, 'x', sizeof name);
  parse_font_name(font_memory_reader(bytes), name, sizeof name);
  if (std::memchr(name, 0, sizeof name) == nullptr) __builtin_trap();
  return 0;
}
