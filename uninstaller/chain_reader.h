// Reading the uninstall chain appended to the uninstaller's file (pure).
// The whole chain is checked before anything is removed: a chain that an
// installation did not complete, or that is damaged in any way, is refused
// as a whole.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "uninstaller/chain_text.h"

struct FileRecord {
  ChainText folder;
  ChainText name;
  uint8_t flags;  // orvex::UNINSTALL_SHARED ...
};

struct ShortcutRecord {
  uint8_t depth;
  ChainText folder;
  ChainText saved_folder;
  ChainText name;
};

struct KeyRecord {
  uint32_t root;  // orvex::ROOT_HKCU ...
  ChainText path;
};

// The records of one chunk: `count` records in the bytes [offset, end) of
// the chain.
struct RecordSpan {
  uint32_t offset;
  uint32_t end;
  uint32_t count;
};

// What one installation appended: its files (always), its shortcuts and
// the keys of its registry block (both may be empty).
struct Installation {
  RecordSpan files;
  RecordSpan shortcuts;
  RecordSpan keys;
  uint32_t option_bits;
  bool has_options;
  bool native_64;  // a 64-bit product's (UNINSTALL_ARCHITECTURE)
  bool has_architecture;
};

constexpr uint32_t MAX_INSTALLATIONS = 64;

struct UninstallChain {
  const uint8_t* data;
  uint32_t size;
  // The texts chunk's body: u16 count, then that many zero-terminated texts.
  uint32_t texts_offset;
  uint32_t texts_count;
  uint32_t installation_count;
  Installation installations[MAX_INSTALLATIONS];
  uint32_t record_count;  // files, shortcuts and keys of every installation
};

enum ChainResult : int {
  CHAIN_OK = 0,
  CHAIN_TRUNCATED,       // a header or body runs past the end of the file
  CHAIN_INCOMPLETE,      // no completed end chunk at the very end
  CHAIN_BAD_CHUNK,       // a compressed chunk, a chunk out of order, a second texts chunk
  CHAIN_BAD_RECORD,      // counts past a chunk's end, bytes left over, a wrong size
  CHAIN_BAD_PATH,        // a folder, name or key a record may not name (record_paths, key_rules)
  CHAIN_TOO_MANY,        // more installations than the reader keeps
  CHAIN_NO_INSTALLATION  // completed, but without any file list
};

// Reads and checks the chain of `size` bytes at `data` (the bytes of the
// file behind the program image). On CHAIN_OK, `chain` describes it and the
// record readers below succeed on its spans.
ChainResult read_uninstall_chain(const uint8_t* data, uint32_t size, UninstallChain* chain);

// Only the texts chunk at the chain's start, for messages about a chain
// that is otherwise refused. True when it is present and well formed.
bool read_chain_texts(const uint8_t* data, uint32_t size, UninstallChain* chain);

// Text number `index` of the texts chunk, or null when it has fewer.
const char* chain_text(const UninstallChain& chain, uint32_t index);

// Record readers: read the record at *offset (checked bounds) and move
// *offset behind it.
bool read_file_record(const UninstallChain& chain, uint32_t end, uint32_t* offset, FileRecord* out);
bool read_shortcut_record(const UninstallChain& chain, uint32_t end, uint32_t* offset,
                          ShortcutRecord* out);
bool read_key_record(const UninstallChain& chain, uint32_t end, uint32_t* offset, KeyRecord* out);
