/*
 * Checks a chain of chunks, each a header and a body, and notes where its records lie without
 * copying them. read_uninstall_chain walks the chunks and hands each body to read_chunk, which
 * keeps the order rules and picks the reader for that kind. The record readers serve during this
 * check and again on the noted spans. Texts and spans refer to the caller's bytes, so these must
 * outlive the chain. Offsets stay at or below their end, which lets the bounds tests subtract
 * without wrapping.
 */
#include "uninstaller/chain_reader.h"

#include <string.h>

#include "base/byte_order.h"
#include "orvex/format.h"
#include "orvex/uninstall_format.h"
#include "system/removable_keys.h"
#include "uninstaller/record_paths.h"

using namespace orvex;

namespace {

// Expects *offset at or below end. The text stays where it is and gets no terminating zero, so its
// length must travel with it; *offset moves only on success.
bool read_text(const UninstallChain& chain, uint32_t end, uint32_t* offset, ChainText* out) {
  if (end - *offset < 2) return false;
  uint16_t n = read_u16(chain.data + *offset);
  // Subtracting avoids the overflow that adding n to *offset could cause. With 6 bytes left and n
  // = 5, only 4 follow the length, so the text is refused.
  if (end - *offset - 2 < n) return false;
  out->text = (const char*)chain.data + *offset + 2;
  out->length = n;
  *offset += 2 + n;
  return true;
}

bool read_u32_at(const UninstallChain& chain, uint32_t end, uint32_t* offset, uint32_t* out) {
  if (end - *offset < 4) return false;
  *out = read_u32(chain.data + *offset);
  *offset += 4;
  return true;
}

// Body of a record chunk: u32 count, then exactly that many records.
template <typename Record, typename Reader, typename Check>
ChainResult read_records(const UninstallChain& chain, uint32_t body, uint32_t body_size,
                         RecordSpan* span, Reader reader, Check check) {
  uint32_t end = body + body_size;
  uint32_t offset = body;
  if (!read_u32_at(chain, end, &offset, &span->count)) return CHAIN_BAD_RECORD;
  span->offset = offset;
  span->end = end;
  // A count that is too large needs no test of its own: the reader runs out of bytes at the
  // chunk's end and the loop stops.
  for (uint32_t i = 0; i < span->count; ++i) {
    Record r;
    if (!reader(chain, end, &offset, &r)) return CHAIN_BAD_RECORD;
    ChainResult c = check(r);
    if (c != CHAIN_OK) return c;
  }
  return offset == end ? CHAIN_OK : CHAIN_BAD_RECORD;
}

ChainResult check_file(const FileRecord& r) {
  return record_folder_ok(r.folder, true) && record_name_ok(r.name) ? CHAIN_OK : CHAIN_BAD_PATH;
}

ChainResult check_shortcut(const ShortcutRecord& r) {
  bool saved_ok = r.saved_folder.length == 0 || record_folder_ok(r.saved_folder, false);
  return record_folder_ok(r.folder, false) && saved_ok && record_name_ok(r.name) ? CHAIN_OK
                                                                                 : CHAIN_BAD_PATH;
}

ChainResult check_key(const KeyRecord& r) {
  return removable_key(r.root, r.path.text, r.path.length) == KEY_REMOVABLE ? CHAIN_OK
                                                                            : CHAIN_BAD_PATH;
}

// Holds the count against the terminators found: with count 2, the body 02 00 4F 4B 00 00 is "OK"
// and an empty text, ending exactly at its size. The chain's fields are set last, so a refused
// body leaves them untouched.
ChainResult read_texts_body(UninstallChain* chain, uint32_t body, uint32_t size) {
  if (size < 2) return CHAIN_BAD_RECORD;
  uint32_t count = read_u16(chain->data + body);
  uint32_t at = body + 2, end = body + size;
  for (uint32_t i = 0; i < count; ++i) {
    while (at < end && chain->data[at] != 0) ++at;
    if (at == end) return CHAIN_BAD_RECORD;
    ++at;
  }
  if (at != end) return CHAIN_BAD_RECORD;
  chain->texts_offset = body;
  chain->texts_count = count;
  return CHAIN_OK;
}

// Option bits, then two offsets of zero-terminated texts inside the body.
ChainResult read_options(const UninstallChain& chain, uint32_t body, uint32_t size,
                         Installation* in) {
  if (size < UNINSTALL_OPTIONS_SIZE) return CHAIN_BAD_RECORD;
  for (uint32_t k = 1; k <= 2; ++k) {
    uint32_t text = read_u32(chain.data + body + 4 * k);
    // Zero stands for an absent text; other offsets count from the body's start and must land
    // behind the fixed part.
    if (text == 0) continue;
    if (text < UNINSTALL_OPTIONS_SIZE || text >= size) return CHAIN_BAD_RECORD;
    uint32_t at = body + text;
    while (at < body + size && chain.data[at] != 0) ++at;
    if (at == body + size) return CHAIN_BAD_RECORD;
  }
  in->option_bits = read_u32(chain.data + body);
  in->has_options = true;
  return CHAIN_OK;
}

// A known architecture: the installation is undone in the 64-bit view.
ChainResult read_architecture(const UninstallChain& chain, uint32_t body, uint32_t size,
                              Installation* in) {
  if (size != ARCHITECTURE_SIZE || read_u32(chain.data + body) != ARCH_X64) return CHAIN_BAD_RECORD;
  in->native_64 = true;
  in->has_architecture = true;
  return CHAIN_OK;
}

struct Header {
  uint16_t type;
  uint16_t flags;
  uint32_t size;
};

ChainResult read_chunk(UninstallChain* chain, const Header& h, uint32_t body, bool* texts_seen) {
  // Chunks behind a file list belong to the installation that list opened; null until the first
  // one.
  Installation* in =
      chain->installation_count ? &chain->installations[chain->installation_count - 1] : nullptr;
  switch (h.type) {
    case UNINSTALL_TEXTS:
      if (*texts_seen || in) return CHAIN_BAD_CHUNK;
      *texts_seen = true;
      return read_texts_body(chain, body, h.size);
    case UNINSTALL_FILES:
      if (chain->installation_count == MAX_INSTALLATIONS) return CHAIN_TOO_MANY;
      in = &chain->installations[chain->installation_count++];
      return read_records<FileRecord>(*chain, body, h.size, &in->files, read_file_record,
                                      check_file);
    case UNINSTALL_SHORTCUTS:
      // A span's offset lies behind a chunk header and a count, so it is not zero once set. Zero
      // therefore means no such chunk yet, and a second one is refused even if the first held no
      // records.
      if (!in || in->shortcuts.count || in->shortcuts.offset) return CHAIN_BAD_CHUNK;
      return read_records<ShortcutRecord>(*chain, body, h.size, &in->shortcuts,
                                          read_shortcut_record, check_shortcut);
    case UNINSTALL_REGISTRY_KEYS:
      if (!in || in->keys.offset) return CHAIN_BAD_CHUNK;
      return read_records<KeyRecord>(*chain, body, h.size, &in->keys, read_key_record, check_key);
    case UNINSTALL_OPTIONS:
      if (!in || in->has_options) return CHAIN_BAD_CHUNK;
      return read_options(*chain, body, h.size, in);
    case UNINSTALL_ARCHITECTURE:
      if (!in || in->has_architecture) return CHAIN_BAD_CHUNK;
      return read_architecture(*chain, body, h.size, in);
    default:
      // Kinds this program does not know carry nothing it removes.
      return CHAIN_OK;
  }
}

// Zero is the starting state the checks rely on: no installation, no span offset, no options or
// architecture seen.
void clear(UninstallChain* chain, const uint8_t* data, uint32_t size) {
  uint8_t* p = (uint8_t*)chain;
  for (size_t i = 0; i < sizeof *chain; ++i) p[i] = 0;
  chain->data = data;
  chain->size = size;
}

}  // namespace

ChainResult read_uninstall_chain(const uint8_t* data, uint32_t size, UninstallChain* chain) {
  clear(chain, data, size);
  bool texts_seen = false;
  uint32_t at = 0;
  for (;;) {
    // Running out exactly between chunks means the end chunk is missing; a rest too short for a
    // header means a cut.
    if (size - at < CHUNK_HEADER_SIZE) return at == size ? CHAIN_INCOMPLETE : CHAIN_TRUNCATED;
    Header h = {read_u16(data + at), read_u16(data + at + 2), read_u32(data + at + 4)};
    at += CHUNK_HEADER_SIZE;
    if (h.type == CHUNK_END) {
      if (at != size || h.size != 0) return CHAIN_INCOMPLETE;
      if (!(h.flags & UNINSTALL_DATA_COMPLETE)) return CHAIN_INCOMPLETE;
      break;
    }
    // Keeps at from passing size, on which the subtraction at the top of the loop depends.
    if (h.size > size - at) return CHAIN_TRUNCATED;
    if (h.flags & CHUNK_FLAG_COMPRESSED) return CHAIN_BAD_CHUNK;
    ChainResult r = read_chunk(chain, h, at, &texts_seen);
    if (r != CHAIN_OK) return r;
    at += h.size;
  }
  if (chain->installation_count == 0) return CHAIN_NO_INSTALLATION;
  for (uint32_t i = 0; i < chain->installation_count; ++i) {
    const Installation& in = chain->installations[i];
    // The sum cannot overflow: each counted record was read and takes at least five bytes of the
    // chain.
    chain->record_count += in.files.count + in.shortcuts.count + in.keys.count;
  }
  return CHAIN_OK;
}

bool read_chain_texts(const uint8_t* data, uint32_t size, UninstallChain* chain) {
  clear(chain, data, size);
  if (size < CHUNK_HEADER_SIZE || read_u16(data) != UNINSTALL_TEXTS) return false;
  uint32_t body_size = read_u32(data + 4);
  if (body_size > size - CHUNK_HEADER_SIZE || (read_u16(data + 2) & CHUNK_FLAG_COMPRESSED))
    return false;
  // Nothing behind the texts is looked at, so success here says nothing about the rest of the
  // chain.
  return read_texts_body(chain, CHUNK_HEADER_SIZE, body_size) == CHAIN_OK;
}

const char* chain_text(const UninstallChain& chain, uint32_t index) {
  if (index >= chain.texts_count) return nullptr;
  const char* t = (const char*)chain.data + chain.texts_offset + 2;
  // Relies on the terminators found by read_texts_body; an empty text still takes a step of one
  // byte.
  for (uint32_t i = 0; i < index; ++i) t += strlen(t) + 1;
  return t;
}

bool read_file_record(const UninstallChain& chain, uint32_t end, uint32_t* offset,
                      FileRecord* out) {
  // The order of the reads is the record's layout. After a failure *offset may already be behind
  // the folder or the name, so a caller must give up, not retry.
  if (!read_text(chain, end, offset, &out->folder) || !read_text(chain, end, offset, &out->name) ||
      *offset >= end)
    return false;
  out->flags = chain.data[(*offset)++];
  return true;
}

bool read_shortcut_record(const UninstallChain& chain, uint32_t end, uint32_t* offset,
                          ShortcutRecord* out) {
  if (*offset >= end) return false;
  out->depth = chain.data[(*offset)++];
  return read_text(chain, end, offset, &out->folder) &&
         read_text(chain, end, offset, &out->saved_folder) &&
         read_text(chain, end, offset, &out->name);
}

bool read_key_record(const UninstallChain& chain, uint32_t end, uint32_t* offset, KeyRecord* out) {
  return read_u32_at(chain, end, offset, &out->root) && read_text(chain, end, offset, &out->path);
}
