/*
 * Opens a setup file, splits it into chunks and gives access to the compressed data behind them.
 * open_package reads the whole file, finds the magic, walks the chunks up to the end chunk and
 * fills the PackageView, then reads the signatures and the volume files beside it. Damage that
 * stops the walk makes it return false, while lesser faults go into problems and reading goes on.
 * The data area then counts as one run of bytes over the setup file and its volumes: read_data
 * maps offsets onto it, and decode_entry, decode_block and entry_method build on that.
 */
#include "inspect/package_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/sha256.h"
#include "host/files.h"
#include "orvex/format.h"
#include "package/block_stream.h"
#include "package/package_scan.h"
#include "package/stream_decode.h"
#include "payload/store.h"

namespace orvex::build {

namespace {

// Both readers put the value together byte by byte, so they work at any alignment and read
// little-endian on any host.
uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// A view of bytes owned elsewhere, moved forward by read_memory; the buffer has to outlive it.
struct MemorySource {
  const uint8_t* p;
  uint64_t left;
};

// All or nothing: a request for more than is left fails and takes no bytes.
bool read_memory(void* context, uint8_t* buffer, uint32_t count) {
  MemorySource* m = static_cast<MemorySource*>(context);
  if (count > m->left) return false;
  std::memcpy(buffer, m->p, count);
  m->p += count;
  m->left -= count;
  return true;
}

// A compressed body: u32 content size, u8 method, stream.
bool decode_body(const uint8_t* body, uint32_t size, writer::Bytes* out, std::string* error) {
  if (size < 5) {
    *error = "compressed body shorter than its 5-byte prefix";
    return false;
  }
  uint32_t content = u32(body);
  // Tested before the buffer is allocated, since the size comes straight from the file.
  if (content > 0x7FFFFFFF) {
    *error = "content size " + std::to_string(content) + " is not plausible";
    return false;
  }
  out->assign(content, 0);
  MemorySource m{body + 5, size - 5};
  StreamSource src{read_memory, &m};
  uint32_t produced = 0, detail = 0;
  int rc =
      decode_stream_to_memory(body[4], &src, size - 5, out->data(), content, &produced, &detail);
  // A stream that ends without an error but yields fewer bytes than the prefix announced is
  // refused too.
  if (rc != STREAM_OK || produced != content) {
    char d[32];
    std::snprintf(d, sizeof d, "%04X", detail);
    *error = "the compressed body does not decode (stream result " + std::to_string(rc) +
             ", detail " + d + ", " + std::to_string(produced) + " of " + std::to_string(content) +
             " bytes)";
    return false;
  }
  return true;
}

// The texts of CHUNK_PRODUCT_ENTRY; the engine refuses a body whose last
// byte is not a zero.
void read_product_entry(const writer::Bytes& body, PackageView* v) {
  // The closing zero is what lets the loop below build strings without a length: each one ends
  // inside the body.
  if (body.empty() || body.back() != 0) {
    v->problems.push_back("the product entry does not end with a zero");
    return;
  }
  v->has_product_entry = true;
  v->product_entry.assign(ENTRY_FIELD_COUNT, std::string());
  size_t at = 0;
  // Texts follow one another, each with its zero. For a body of "1.0" and "Acme", at goes 0, 4, 9
  // and the loop ends; the remaining fields stay empty. Texts beyond ENTRY_FIELD_COUNT are
  // ignored.
  for (uint32_t n = 0; n < ENTRY_FIELD_COUNT && at < body.size(); ++n) {
    std::string text((const char*)body.data() + at);
    at += text.size() + 1;
    v->product_entry[n] = text;
  }
}

// CHUNK_ARCHITECTURE as the engine checks it: a known value, texts that end.
void read_architecture(const writer::Bytes& body, PackageView* v) {
  // The size is tested before the value is read. The closing zero is required only when texts
  // follow the value, because a body of exactly ARCHITECTURE_SIZE bytes holds none.
  if (body.size() < ARCHITECTURE_SIZE || u32(body.data()) != ARCH_X64 ||
      (body.size() > ARCHITECTURE_SIZE && body.back() != 0)) {
    v->problems.push_back("the architecture chunk is malformed or names an unknown architecture");
    return;
  }
  v->architecture = "x64";
  for (size_t at = ARCHITECTURE_SIZE; at < body.size();) {
    std::string text((const char*)body.data() + at);
    at += text.size() + 1;
    v->needs_64bit_texts.push_back(text);
  }
}

// CHUNK_LANGUAGE_CHOICE, after the message tables: one record for each.
void read_language_choice(const writer::Bytes& body, PackageView* v) {
  size_t count = body.size() >= LANGUAGE_CHOICE_HEADER_SIZE ? u16(body.data() + 2) : 0;
  // The number of message tables is compared with those read so far, so this chunk is accepted
  // only after all the tables it describes. Record i then belongs to language i.
  if (body.size() < LANGUAGE_CHOICE_HEADER_SIZE ||
      body.size() - LANGUAGE_CHOICE_HEADER_SIZE != count * LANGUAGE_RECORD_SIZE ||
      count != v->languages.size()) {
    v->problems.push_back("the language choice does not hold one record for each of the " +
                          std::to_string(v->languages.size()) + " message tables");
    return;
  }
  v->has_language_choice = true;
  v->language_choice_flags = u16(body.data());
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* r = body.data() + LANGUAGE_CHOICE_HEADER_SIZE + i * LANGUAGE_RECORD_SIZE;
    LanguageView& l = v->languages[i];
    l.language_id = u16(r);
    l.code_page = u16(r + 2);
    // strnlen stops at the end of the name field, so a name without a closing zero is kept and
    // also reported as a problem.
    l.language_name.assign((const char*)r + 4, strnlen((const char*)r + 4, LANGUAGE_NAME_SIZE));
    if (r[LANGUAGE_RECORD_SIZE - 1] != 0)
      v->problems.push_back("a language name in the language choice has no closing zero");
  }
}

// The digests of CHUNK_VOLUME_DIGESTS; a body of any other size is a problem.
void read_volume_digests(const writer::Bytes& body, PackageView* v) {
  const size_t count = body.size() >= 4 ? u32(body.data()) : 0;
  // The size has to match exactly: two digests need 4 + 2 * VOLUME_DIGEST_SIZE bytes. Digest k
  // belongs to the volume at index k.
  if (body.size() < 4 || body.size() - 4 != count * VOLUME_DIGEST_SIZE) {
    v->problems.push_back("the volume digests chunk is malformed (" + std::to_string(body.size()) +
                          " bytes)");
    return;
  }
  v->has_volume_digests = true;
  for (size_t k = 0; k < count; ++k) {
    const auto at = body.begin() + 4 + (ptrdiff_t)(k * VOLUME_DIGEST_SIZE);
    v->volume_digests.emplace_back(at, at + VOLUME_DIGEST_SIZE);
  }
}

writer::Bytes sha256_of(const writer::Bytes& bytes) {
  // sha256_add is given a 32-bit length, so larger data goes in pieces of 1 GiB: 2.5 GiB takes
  // three calls, the last with half a GiB.
  constexpr size_t PIECE = 1u << 30;
  Sha256 h;
  sha256_start(&h);
  for (size_t at = 0; at < bytes.size(); at += PIECE)
    sha256_add(&h, bytes.data() + at, (uint32_t)std::min(bytes.size() - at, PIECE));
  writer::Bytes digest(SHA256_DIGEST_SIZE);
  sha256_finish(&h, digest.data());
  return digest;
}

std::string detail_text(uint32_t detail) {
  char d[16];
  std::snprintf(d, sizeof d, "%04X", detail);
  return d;
}

}  // namespace

// The open block: its entry's bytes and the stream reading them.
struct BlockCursor {
  uint32_t offset = 0, packed = 0;
  writer::Bytes raw;
  MemorySource source{nullptr, 0};
  BlockStream stream{};
  bool failed = false;
  ~BlockCursor() { block_close(&stream); }
};

// The first part counts with the length from the end chunk. Volumes count without their 4-byte
// length field, which open_package has already removed.
uint64_t PackageView::data_total() const {
  uint64_t n = data_length;
  for (const VolumeView& v : volumes) n += v.data.size();
  return n;
}

// Copies count bytes that may span several parts. With parts of 100 and 50 bytes, offset 90 and
// count 20 take 10 bytes from the end of the first part and 10 from the start of the second. On
// false, out may already hold the bytes found before the data ran out.
bool PackageView::read_data(uint64_t offset, uint8_t* out, uint64_t count) const {
  // Part 0 lies in the setup file after the end chunk, then the volumes.
  uint64_t base = 0;
  auto copy_from = [&](const uint8_t* part, uint64_t length) {
    // A part that ends before the offset only moves base on. Once copying has begun, offset equals
    // the next part's base, so reading goes on at its first byte.
    if (count == 0 || offset >= base + length) {
      base += length;
      return;
    }
    uint64_t at = offset - base;
    uint64_t n = std::min(count, length - at);
    std::memcpy(out, part + at, n);
    out += n;
    offset += n;
    count -= n;
    base += length;
  };
  if (offset < base) return false;
  // Limits the first part to what the file really holds, as data_length is only what the end chunk
  // declares.
  uint64_t part0 =
      std::min<uint64_t>(data_length, file.size() > data_start ? file.size() - data_start : 0);
  copy_from(file.data() + std::min<uint64_t>(data_start, file.size()), part0);
  // When the first part is cut short, the volumes are not consulted: their bytes would slide into
  // the place of the missing ones.
  if (part0 < data_length) return count == 0;
  for (const VolumeView& v : volumes) copy_from(v.data.data(), v.data.size());
  return count == 0;
}

bool PackageView::decode_entry(uint32_t offset, uint32_t packed, uint32_t size, writer::Bytes* out,
                               std::string* error) const {
  if (packed == 0) {
    *error = "its packed size is 0";
    return false;
  }
  writer::Bytes raw(packed);
  if (!read_data(offset, raw.data(), packed)) {
    *error = "it lies outside the data area (offset " + std::to_string(offset) + ", " +
             std::to_string(packed) + " bytes; the parts present hold " +
             std::to_string(data_total()) + ")";
    return false;
  }
  // A lone method byte with no stream after it stands for empty content.
  if (packed == 1) {
    out->clear();
    return true;
  }
  // One byte more than the expected size leaves room for an entry that is too long to show itself.
  // The length is not judged here, so the caller compares out's size with the one it expects.
  out->assign((size_t)size + 1, 0);
  MemorySource m{raw.data() + 1, packed - 1};
  StreamSource src{read_memory, &m};
  uint32_t produced = 0, detail = 0;
  int rc =
      decode_stream_to_memory(raw[0], &src, packed - 1, out->data(), size + 1, &produced, &detail);
  out->resize(produced);
  if (rc != STREAM_OK) {
    char d[16];
    std::snprintf(d, sizeof d, "%04X", detail);
    *error = "its data does not decode (method " + std::to_string(raw[0]) + ", stream result " +
             std::to_string(rc) + ", detail " + d + ")";
    return false;
  }
  return true;
}

// Extracts size bytes at position at from a solid block, or with a null out decodes the whole
// block to check it. The open block stays in cursor between calls, so items read in ascending
// order cost one pass. Since this const method changes the cursor, calls on one view must not
// overlap.
bool PackageView::decode_block(uint32_t offset, uint32_t packed, uint32_t at, uint32_t size,
                               writer::Bytes* out, std::string* error) const {
  std::shared_ptr<BlockCursor>& c = cursor;
  // The stream only moves forward, so a position behind it needs a new cursor. After an item at 0
  // with 300 bytes, one at 300 continues, while a request for 0 starts again.
  if (!c || c->failed || c->offset != offset || c->packed != packed ||
      (out && at < c->stream.position)) {
    c = std::make_shared<BlockCursor>();
    c->offset = offset;
    c->packed = packed;
    if (packed < 2) {
      *error = "its packed size is " + std::to_string(packed);
      return false;
    }
    c->raw.resize(packed);
    if (!read_data(offset, c->raw.data(), packed)) {
      *error = "its block lies outside the data area (offset " + std::to_string(offset) + ", " +
               std::to_string(packed) + " bytes)";
      c->failed = true;
      return false;
    }
    c->source = {c->raw.data() + 1, packed - 1ull};
    uint32_t detail = 0;
    StreamResult rc = block_open(&c->stream, c->raw[0], packed - 1, &detail);
    if (rc != STREAM_OK) {
      *error = "its block does not open (method " + std::to_string(c->raw[0]) + ")";
      c->failed = true;
      return false;
    }
  }
  // The source lives in the cursor, so compressed input resumes where the last call left it.
  StreamSource src{read_memory, &c->source};
  writer::Bytes scratch(STREAM_OUTPUT_BLOCK);
  if (out) out->clear();
  // Widened first, so that at + size cannot wrap around 32 bits.
  const uint64_t end = (uint64_t)at + size;
  for (;;) {
    const uint64_t from = c->stream.position;
    if (out && from >= end) break;
    const bool dropped = !out || from < at;
    // Each read stops at the start or the end of the wanted range, so a piece is either dropped
    // whole or kept whole. From position 900, with at 1000 and size 50, the first read takes at
    // most the 100 bytes to drop. Without out there is no limit, and only the end of the block
    // ends the loop.
    const uint64_t stop = !out ? UINT64_MAX : from < at ? at : end;
    const uint32_t want = (uint32_t)std::min<uint64_t>(STREAM_OUTPUT_BLOCK, stop - from);
    uint32_t got = 0, detail = 0;
    StreamResult rc = block_read(&c->stream, &src, scratch.data(), want, &got, &detail);
    if (rc != STREAM_OK) {
      *error = "its block does not decode at byte " + std::to_string(from) + " (stream result " +
               std::to_string(rc) + ", detail " + detail_text(detail) + ")";
      c->failed = true;
      return false;
    }
    if (!dropped) out->insert(out->end(), scratch.begin(), scratch.begin() + got);
    // A short read is the end of the block and no error, so out can hold fewer than size bytes
    // although the result is true.
    if (got < want) break;  // the block ended
  }
  return true;
}

bool PackageView::entry_method(uint32_t offset, uint32_t packed, uint8_t* method, uint8_t* filters,
                               uint32_t* dictionary) const {
  uint8_t head[1 + LZMA_HEADER_SIZE] = {};
  *filters = 0;
  *dictionary = 0;
  // One byte is read first, because an entry of another method may be shorter than the LZMA
  // header. filters and dictionary are already 0 by then, so they are set on every return.
  if (packed < 1 || !read_data(offset, head, 1)) return false;
  *method = head[0];
  if (*method != METHOD_LZMA) return true;
  if (packed < sizeof head || !read_data(offset, head, sizeof head)) return false;
  *filters = head[1];
  *dictionary = u32(head + 3);
  return true;
}

// The view has to be new: chunks, languages, volumes and problems are appended to, not cleared.
// After false it may be partly filled. After true, problems may still list faults that did not
// stop the reading.
bool open_package(const std::string& path, PackageView* view, std::string* error) {
  PackageView& v = *view;
  v.path = path;
  if (!read_whole_file(path, PACKAGE_FILE_LIMIT, &v.file, error)) {
    *error = "cannot read " + path + ": " + *error;
    return false;
  }
  const writer::Bytes& f = v.file;
  if (f.size() <= WINDOW_START + 8) {
    *error = path + " is too short to hold a setup package";
    return false;
  }
  uint32_t window = (uint32_t)std::min<uint64_t>(WINDOW_SIZE, f.size() - WINDOW_START);
  // Eight bytes beyond the window, zero where the file ends, give a comparison that starts near
  // the window's end something to read.
  std::vector<uint8_t> buffer(window + 8, 0);
  std::memcpy(buffer.data(), f.data() + WINDOW_START,
              std::min<uint64_t>(window + 8, f.size() - WINDOW_START));
  int32_t at = find_package_magic(buffer.data(), window);
  if (at < 0) {
    *error = path + " holds no setup package (no package magic in the search window)";
    return false;
  }
  v.magic_offset = WINDOW_START + (uint64_t)at;
  uint64_t pos = v.magic_offset + MAGIC_SIZE;
  // Index of the message table last seen. Item lists and uninstall registry chunks carry no
  // language of their own and belong to the table before them.
  int language = -1;
  while (true) {
    if (pos + CHUNK_HEADER_SIZE > f.size()) {
      *error = "the chunks run past the end of the file (no end chunk)";
      return false;
    }
    ChunkView c;
    c.offset = pos;
    c.type = u16(&f[pos]);
    c.flags = u16(&f[pos + 2]);
    c.body_size = u32(&f[pos + 4]);
    uint64_t body = pos + CHUNK_HEADER_SIZE;
    // Handled before the check on the body's length, because the end chunk's size describes the
    // data area, which may run past this file. Only a 4-byte length follows its header, and the
    // data starts right after that.
    if (c.type == CHUNK_END) {
      if (body + 4 > f.size()) {
        *error = "the end chunk is cut off";
        return false;
      }
      v.has_end = true;
      v.data_start = body + 4;
      v.data_length = u32(&f[body]);
      if (v.data_length != c.body_size)
        v.problems.push_back("the end chunk's size (" + std::to_string(c.body_size) +
                             ") differs from its length field (" + std::to_string(v.data_length) +
                             ")");
      v.chunks.push_back(c);
      break;
    }
    if (body + c.body_size > f.size()) {
      *error = "chunk 0x" + std::to_string(c.type) + " at offset " + std::to_string(pos) +
               " runs past the end of the file";
      return false;
    }
    // A single page is kept as stored even when its compressed flag is set; the other types are
    // decoded here.
    if (c.body_size > 0 && c.type != CHUNK_SINGLE_PAGE) {
      if (c.flags & CHUNK_FLAG_COMPRESSED) {
        std::string why;
        if (!decode_body(&f[body], c.body_size, &c.content, &why)) c.error = why;
      } else {
        c.content.assign(f.begin() + body, f.begin() + body + c.body_size);
      }
    } else if (c.type == CHUNK_SINGLE_PAGE) {
      c.content.assign(f.begin() + body, f.begin() + body + c.body_size);
    }
    if (!c.error.empty()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", c.type);
      v.problems.push_back(std::string("chunk 0x") + hex + " at offset " + std::to_string(pos) +
                           ": " + c.error);
    }
    // A chunk with an empty or undecodable body is still listed in chunks but sets nothing else in
    // the view.
    if (c.body_size > 0 && c.error.empty()) {
      switch (c.type) {
        case CHUNK_SETUP_HEADER:
          v.header = c.content;
          v.has_header = true;
          break;
        case CHUNK_UNINSTALLER:
          v.uninstaller = c.content;
          v.has_uninstaller = true;
          break;
        case CHUNK_VOLUME_DIGESTS:
          read_volume_digests(c.content, &v);
          break;
        case CHUNK_PRODUCT_ENTRY:
          read_product_entry(c.content, &v);
          break;
        case CHUNK_INSTALL_SCOPE:
          // The engine refuses a body of any other size.
          if (c.content.size() == INSTALL_SCOPE_SIZE)
            v.install_scope = u32(c.content.data());
          else
            v.problems.push_back("the install scope is not " + std::to_string(INSTALL_SCOPE_SIZE) +
                                 " bytes");
          break;
        case CHUNK_ARCHITECTURE:
          read_architecture(c.content, &v);
          break;
        case CHUNK_LANGUAGE_CHOICE:
          read_language_choice(c.content, &v);
          break;
        case CHUNK_MESSAGE_TABLE:
          ++language;
          // language keeps counting past the limit, so the item list of a surplus table is refused
          // below and does not overwrite that of the last accepted language.
          if (language >= MAX_LANGUAGES) {
            v.problems.push_back("more than 16 message tables");
          } else {
            v.languages.emplace_back();
            v.languages.back().table = c.content;
          }
          break;
        case CHUNK_ITEM_LIST:
        case CHUNK_UNINSTALL_REGISTRY:
          if (language < 0 || language >= MAX_LANGUAGES) {
            v.problems.push_back("a per-language chunk comes before the first message table");
          } else if (c.type == CHUNK_ITEM_LIST) {
            v.languages[language].items = c.content;
            v.languages[language].has_items = true;
          } else {
            v.languages[language].uninstall_registry = c.content;
            v.languages[language].has_uninstall_registry = true;
          }
          break;
      }
    }
    v.chunks.push_back(std::move(c));
    // body_size is a plain number, so it still holds its value after c was moved from.
    pos = body + c.body_size;
  }
  v.signature = read_signature(f);
  for (const std::string& p : v.signature.problems) v.problems.push_back("signature: " + p);
  if (v.has_uninstaller) {
    v.uninstaller_signature = read_signature(v.uninstaller);
    for (const std::string& p : v.uninstaller_signature.problems)
      v.problems.push_back("the uninstaller's signature: " + p);
  }
  if (v.data_start + v.data_length > f.size())
    v.problems.push_back("the data area's first part runs past the end of the file (" +
                         std::to_string(v.data_start + v.data_length) + " > " +
                         std::to_string(f.size()) + ")");
  // Volume files: as many as lie beside the setup file.
  for (int n = 1; n < 100; ++n) {
    std::string vp = writer::volume_file_name(path, n);
    // Stops at the first gap, because data offsets count through the volumes in order and a
    // skipped one would shift all that follow.
    if (!host::exists(vp)) break;
    VolumeView vol;
    vol.path = vp;
    writer::Bytes bytes;
    std::string why;
    if (!read_whole_file(vp, PACKAGE_FILE_LIMIT, &bytes, &why)) {
      v.problems.push_back("cannot read " + vp + ": " + why);
      break;
    }
    if (bytes.size() < 4) {
      v.problems.push_back(vp + " is shorter than its length field");
      break;
    }
    vol.declared = u32(bytes.data());
    // The digest covers the whole file, including its length field and any bytes after the
    // declared data.
    vol.sha256 = sha256_of(bytes);
    // Widened before the addition, so a declared length near the 32-bit limit cannot wrap. A
    // 104-byte file that declares 200 keeps its 100 bytes and is reported; one that declares 60
    // keeps 60.
    if ((uint64_t)vol.declared + 4 > bytes.size()) {
      v.problems.push_back(vp + " holds " + std::to_string(bytes.size() - 4) +
                           " bytes but declares " + std::to_string(vol.declared));
      vol.data.assign(bytes.begin() + 4, bytes.end());
    } else {
      vol.data.assign(bytes.begin() + 4, bytes.begin() + 4 + vol.declared);
    }
    v.volumes.push_back(std::move(vol));
  }
  return true;
}

// Passes on only the error that stopped the opening; the entries in problems stay in the view for
// the caller to report.
bool open_package(const std::string& path, PackageView* view, Diagnostics& diag) {
  std::string error;
  if (open_package(path, view, &error)) return true;
  diag.error(error);
  return false;
}

}  // namespace orvex::build
