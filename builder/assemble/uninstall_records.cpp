/*
 * Writes records of one shape, a u16 kind, a u16 zero and a u32 body length, then the body. Bodies
 * of varying size are built apart first, because their length goes ahead of them.
 */
#include "assemble/uninstall_records.h"

#include "orvex/format.h"
#include "orvex/uninstall_format.h"

namespace orvex::build {

using writer::Bytes;
using writer::put_bytes;
using writer::put_u16;
using writer::put_u32;

namespace {

// The length is a u16, so a string may have at most 65,535 bytes.
void put_counted(Bytes& b, const std::string& s) {
  put_u16(b, (uint16_t)s.size());
  put_bytes(b, s.data(), s.size());
}

}  // namespace

Bytes uninstaller_data(const std::vector<std::string>& texts) {
  Bytes body;
  put_u16(body, (uint16_t)texts.size());
  // The extra byte is the terminating zero: "Yes" and "No" give a body of 2 + 4 + 3 = 9 bytes.
  for (const std::string& t : texts) put_bytes(body, t.c_str(), t.size() + 1);
  Bytes chain;
  put_u16(chain, UNINSTALL_TEXTS);
  put_u16(chain, 0);
  put_u32(chain, (uint32_t)body.size());
  put_bytes(chain, body.data(), body.size());
  put_u16(chain, CHUNK_END);
  put_u16(chain, 0);
  put_u32(chain, 0);
  return chain;
}

// Unlike uninstaller_data, this writes no CHUNK_END.
Bytes uninstall_registry_block(uint32_t option_bits,
                               const std::vector<std::pair<uint32_t, std::string>>& keys,
                               bool x64) {
  Bytes b;
  put_u16(b, UNINSTALL_OPTIONS);
  put_u16(b, 0);
  put_u32(b, UNINSTALL_OPTIONS_SIZE);
  put_u32(b, option_bits);
  put_u32(b, 0);
  put_u32(b, 0);
  Bytes k;
  put_u32(k, (uint32_t)keys.size());
  for (auto& [root, path] : keys) {
    put_u32(k, root);
    put_counted(k, path);
  }
  put_u16(b, UNINSTALL_REGISTRY_KEYS);
  put_u16(b, 0);
  put_u32(b, (uint32_t)k.size());
  put_bytes(b, k.data(), k.size());
  if (x64) {
    put_u16(b, UNINSTALL_ARCHITECTURE);
    put_u16(b, 0);
    put_u32(b, ARCHITECTURE_SIZE);
    put_u32(b, ARCH_X64);
  }
  return b;
}

}  // namespace orvex::build
