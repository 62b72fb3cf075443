// Composes uninstall chains for the uninstaller's tests: the texts the
// builder writes, then per installation what the engine appends.
#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "orvex/format.h"
#include "orvex/uninstall_format.h"

namespace chain_test {

using Bytes = std::vector<uint8_t>;

// Low byte first, bits above 16 dropped: 0x1234 becomes 34 12.
inline void put16(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
// Low half first, so 0x11223344 becomes 44 33 22 11.
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// A 16-bit length, then the bytes without a terminating zero: "ab" becomes 02 00 61 62. The text
// must stay within 65535 bytes for the length to hold.
inline void counted(Bytes& b, const std::string& s) {
  put16(b, (uint32_t)s.size());
  b.insert(b.end(), s.begin(), s.end());
}
// An 8-byte header, then the body. The size counts the body alone, so a 4-byte body makes a chunk
// of 12 bytes.
inline void chunk(Bytes& b, uint16_t type, const Bytes& body, uint16_t flags = 0) {
  put16(b, type);
  put16(b, flags);
  put32(b, (uint32_t)body.size());
  b.insert(b.end(), body.begin(), body.end());
}

struct File {
  std::string folder, name;
  uint8_t flags = 0;
};
struct Shortcut {
  uint8_t depth = 0;
  std::string folder, saved, name;
};
struct Key {
  uint32_t root;
  std::string path;
};
// What one installation adds to the chain. with_shortcuts forces a shortcut chunk even for an
// empty list; keys, option_bits and x64 have an effect only while with_block is true.
struct Installed {
  std::vector<File> files;
  std::vector<Shortcut> shortcuts;
  bool with_shortcuts = false;
  std::vector<Key> keys;
  uint32_t option_bits = orvex::UNINSTALL_OPTION_CONFIRM;
  bool with_block = true;
  bool x64 = false;  // the block's architecture record
};

// Unlike counted(), these texts end with a zero, hence the + 1. "Test Uninstall" alone takes 2
// bytes for the count and 15 for the text, 17 in all.
inline Bytes texts_body(const std::vector<std::string>& texts) {
  Bytes b;
  put16(b, (uint32_t)texts.size());
  for (const std::string& t : texts) b.insert(b.end(), t.c_str(), t.c_str() + t.size() + 1);
  return b;
}

// The count has 32 bits here, where texts_body uses 16, and the flags byte closes each record.
inline Bytes files_body(const std::vector<File>& files) {
  Bytes b;
  put32(b, (uint32_t)files.size());
  for (const File& f : files) {
    counted(b, f.folder);
    counted(b, f.name);
    b.push_back(f.flags);
  }
  return b;
}

// Here the single byte opens the record, before the three strings.
inline Bytes shortcuts_body(const std::vector<Shortcut>& shortcuts) {
  Bytes b;
  put32(b, (uint32_t)shortcuts.size());
  for (const Shortcut& s : shortcuts) {
    b.push_back(s.depth);
    counted(b, s.folder);
    counted(b, s.saved);
    counted(b, s.name);
  }
  return b;
}

inline Bytes keys_body(const std::vector<Key>& keys) {
  Bytes b;
  put32(b, (uint32_t)keys.size());
  for (const Key& k : keys) {
    put32(b, k.root);
    counted(b, k.path);
  }
  return b;
}

// The bits are followed by two zero 32-bit values, so the body is always 12 bytes.
inline Bytes options_body(uint32_t bits) {
  Bytes b;
  put32(b, bits);
  put32(b, 0);
  put32(b, 0);
  return b;
}

inline Bytes architecture_body(uint32_t architecture) {
  Bytes b;
  put32(b, architecture);
  return b;
}

// A completed chain: texts, then each installation, then the end chunk.
inline Bytes compose(const std::vector<Installed>& installations,
                     const std::vector<std::string>& texts = {"Test Uninstall"},
                     uint16_t end_flags = orvex::UNINSTALL_DATA_COMPLETE) {
  // One default Installed gives 77 bytes: texts 25, files 12, options 20, registry keys 12, end 8.
  // The files chunk is written even for an empty list. Passing other end_flags makes a chain that
  // is not marked complete.
  Bytes b;
  chunk(b, orvex::UNINSTALL_TEXTS, texts_body(texts));
  for (const Installed& in : installations) {
    chunk(b, orvex::UNINSTALL_FILES, files_body(in.files));
    if (in.with_shortcuts || !in.shortcuts.empty())
      chunk(b, orvex::UNINSTALL_SHORTCUTS, shortcuts_body(in.shortcuts));
    if (in.with_block) {
      chunk(b, orvex::UNINSTALL_OPTIONS, options_body(in.option_bits));
      chunk(b, orvex::UNINSTALL_REGISTRY_KEYS, keys_body(in.keys));
      // Without x64 the record is left out, not written with another value.
      if (in.x64) chunk(b, orvex::UNINSTALL_ARCHITECTURE, architecture_body(orvex::ARCH_X64));
    }
  }
  chunk(b, orvex::CHUNK_END, {}, end_flags);
  return b;
}

}  // namespace chain_test
