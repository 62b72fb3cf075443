/*
 * Keeps the one table that ties each method to its name, level range and encoder. The lookups and
 * compress_stream all go through it, so a new Method needs a row here, or method_entry aborts.
 */
#include "writer/encoder.h"

#include <cstdlib>

namespace orvex::writer {

// Each in its own file.
const Encoder& zlib_encoder();
const Encoder& bzip2_encoder();
const Encoder& lzma_encoder();

const std::vector<MethodEntry>& methods() {
  // Never changed once built, so references and pointers to its rows stay valid.
  static const std::vector<MethodEntry> table = {
      {Method::zlib, "zlib", 1, 12, &zlib_encoder()},
      {Method::bzip2, "bzip2", 1, 9, &bzip2_encoder()},
      {Method::lzma, "lzma", 0, 9, &lzma_encoder()},
  };
  return table;
}

const MethodEntry& method_entry(Method method) {
  for (const MethodEntry& m : methods())
    if (m.method == method) return m;
  std::abort();  // every Method has its row
}

const MethodEntry* method_named(const std::string& name) {
  for (const MethodEntry& m : methods())
    if (name == m.name) return &m;
  return nullptr;
}

Bytes compress_stream(Method method, const uint8_t* data, size_t size, int level,
                      uint32_t dictionary) {
  return method_entry(method).encoder->compress(data, size, level, dictionary);
}

}  // namespace orvex::writer
