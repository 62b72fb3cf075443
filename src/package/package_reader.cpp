/*
 * Finds a package inside a file, walks its chunks and fills package_state with what they hold.
 * load_package runs the whole sequence: locate_package finds the first chunk, walk_chunks passes
 * each chunk to handle_chunk, and the checks that need the complete set follow the walk. Most
 * handlers go through read_chunk_body, which allocates and unpacks the content. Language chunks
 * depend on order, as they attach to the message table read last. When loading fails after the
 * file was opened, release_package frees whatever was gathered.
 */
#include "package/package_reader.h"

#include <string.h>

#include "base/byte_order.h"
#include "base/dpi_scale.h"
#include "base/file_layer.h"
#include "base/path_ops.h"
#include "base/user_prompt.h"
#include "orvex/format.h"
#include "package/data_area.h"
#include "package/item_list.h"
#include "package/language_choice.h"
#include "package/languages.h"
#include "package/package_scan.h"
#include "package/package_state.h"
#include "package/page_checks.h"
#include "package/setup_header.h"
#include "package/stream_decode.h"

using namespace orvex;

namespace {

// State of one walk over the chunks.
struct PackageWalk {
  HANDLE file;
  uint32_t file_size;
  // Taken from resume_language_number. A resumed run skips the pictures, volume digests and
  // language choice, and expects no data after the end chunk.
  bool resume;
  // Set by handle_single_page or handle_end. The walk can succeed without it, and load_package
  // then rejects the package with a message.
  bool complete;
  int32_t chosen_picture;  // index among the picture chunks still to come; -1 none
};

// Damage, a failed read and lack of memory all come back as false, which ends the walk.
bool read_kept_chunk(PackageWalk& w, const ChunkHeader& h, uint8_t** buffer, uint32_t* size) {
  // A kind that appears twice replaces the earlier copy.
  free_buffer(buffer);
  return read_chunk_body(w.file, &h, buffer, size) == CHUNK_READ_OK;
}

// Its texts are read up to their zeros: the last byte must be one.
bool handle_product_entry(PackageWalk& w, const ChunkHeader& h) {
  PackageState& s = package_state;
  return read_kept_chunk(w, h, &s.product_entry, &s.product_entry_size) &&
         s.product_entry_size > 0 && s.product_entry[s.product_entry_size - 1] == 0;
}

// The scope bits: exactly one u32.
bool handle_install_scope(PackageWalk& w, const ChunkHeader& h) {
  uint8_t* body = nullptr;
  uint32_t size = 0;
  if (!read_kept_chunk(w, h, &body, &size)) return false;
  bool ok = size == INSTALL_SCOPE_SIZE;
  if (ok) package_state.install_scope = read_u32(body);
  free_buffer(&body);
  return ok;
}

// A known architecture; its texts, if any, end with a zero.
bool handle_architecture(PackageWalk& w, const ChunkHeader& h) {
  PackageState& s = package_state;
  uint8_t** body = &s.architecture_chunk;
  uint32_t size = 0;
  if (!read_kept_chunk(w, h, body, &size) || size < ARCHITECTURE_SIZE ||
      read_u32(*body) != ARCH_X64 || (size > ARCHITECTURE_SIZE && (*body)[size - 1] != 0))
    return false;
  // Recorded only after all the checks, so a rejected chunk does not set the architecture.
  s.architecture = ARCH_X64;
  s.architecture_chunk_size = size;
  return true;
}

bool handle_screen_sizes(PackageWalk& w, const ChunkHeader& h) {
  uint8_t* list = nullptr;
  uint32_t size = 0;
  if (!read_kept_chunk(w, h, &list, &size)) return false;
  // The count is compared by division so that a huge value cannot overflow. A body of 20 bytes has
  // room for (20 - 4) / 8 = 2 entries.
  bool ok = size >= 4 && read_u32(list) <= (size - 4) / 8;
  if (ok) {
    // Screen sizes count in the package's pixels, as the picture is drawn
    // scaled by the DPI.
    int32_t dpi = package_state.screen_dpi;
    w.chosen_picture = choose_background_variant(
        list + 4, read_u32(list), unscale_length(GetSystemMetrics(SM_CXSCREEN), dpi),
        unscale_length(GetSystemMetrics(SM_CYSCREEN), dpi));
  }
  free_buffer(&list);
  return ok;
}

bool handle_background_picture(PackageWalk& w, const ChunkHeader& h) {
  // Counts down the pictures to pass over. With 2 chosen, the first two chunks lower it to 1 and
  // 0, and the third is read; -1 then makes later ones be skipped. The screen sizes chunk
  // therefore has to come before the pictures it selects from.
  if (w.chosen_picture != 0) {
    if (w.chosen_picture > 0) w.chosen_picture--;
    return true;
  }
  w.chosen_picture = -1;
  return read_kept_chunk(w, h, &package_state.background_picture,
                         &package_state.background_picture_size);
}

// The digests of the volume files: a count and that many digests, nothing else.
bool handle_volume_digests(PackageWalk& w, const ChunkHeader& h) {
  PackageState& s = package_state;
  if (!read_kept_chunk(w, h, &s.volume_digests, &s.volume_digests_size)) return false;
  uint32_t size = s.volume_digests_size;
  // The size must be an exact multiple before the count is compared, otherwise the division would
  // hide leftover bytes.
  return size >= 4 && (size - 4) % VOLUME_DIGEST_SIZE == 0 &&
         read_u32(s.volume_digests) == (size - 4) / VOLUME_DIGEST_SIZE;
}

// The largest LZMA dictionary the package states: every later stream is
// held to it. One above the engine's limit is refused once the walk ends.
bool handle_lzma_dictionary(PackageWalk& w, const ChunkHeader& h) {
  uint8_t body[4];
  // The four bytes are read straight from the file without unpacking, so a compressed body is
  // refused.
  if (h.body_size != 4 || (h.chunk_flags & CHUNK_FLAG_COMPRESSED) || !read_exact(w.file, body, 4))
    return false;
  uint32_t dictionary = read_u32(body);
  package_state.lzma_dictionary = dictionary;
  // A larger value is only recorded. The walk goes on, so that load_package can report it with a
  // text from the package's own message table.
  if (dictionary <= LZMA_DICTIONARY_LIMIT) set_lzma_dictionary_limit(dictionary);
  return true;
}

bool handle_message_table(PackageWalk& w, const ChunkHeader& h) {
  int index = package_state.language_count;
  if (index >= MAX_LANGUAGES) return false;
  // The slot is counted before its table is read; a failure ends the walk, and release_package
  // clears every slot whatever the count.
  package_state.language_count = index + 1;
  LanguageSlot& slot = package_state.languages[index];
  if (!read_kept_chunk(w, h, &slot.messages, &slot.messages_size)) return false;
  return prepare_message_table(index);
}

bool handle_language_chunk(PackageWalk& w, const ChunkHeader& h, bool item_list) {
  if (package_state.language_count == 0) return false;  // no language to belong to
  // The chunk belongs to the latest message table, so a language's item list and registry chunks
  // must follow its table and come before the next one.
  LanguageSlot& slot = package_state.languages[package_state.language_count - 1];
  if (!item_list)
    return read_kept_chunk(w, h, &slot.uninstall_registry, &slot.uninstall_registry_size);
  // Every record is checked here once; readers of the list trust it after.
  return read_kept_chunk(w, h, &slot.items, &slot.items_size) &&
         prepare_item_list(slot.items, slot.items_size);
}

// The body holds the page number and then the default language, 16 bits each. Without this chunk
// the default language stays 0.
bool handle_single_page(PackageWalk& w, const ChunkHeader& h, uint16_t* default_language) {
  uint8_t body[4];
  if (h.body_size < 4 || !read_exact(w.file, body, 4)) return false;
  package_state.single_page_mode = true;
  package_state.single_page = read_u16(body);
  *default_language = read_u16(body + 2);
  // The package counts as complete even if handle_end later finds less data than the length word
  // announces.
  w.complete = true;
  return true;
}

bool handle_end(PackageWalk& w) {
  uint8_t length[4];
  // The data begins after the 4-byte length word, which is read next.
  package_state.data_start = file_tell(w.file) + 4;
  if (!read_exact(w.file, length, 4)) return false;
  package_state.volume_length = read_u32(length);
  package_state.first_part_length = package_state.volume_length;
  package_state.remaining = package_state.volume_length;
  package_state.volume_base = 0;
  // Added in 64 bits, since the sum of two 32-bit values could wrap and make a cut-off file look
  // complete.
  uint64_t data_end = (uint64_t)package_state.data_start + package_state.volume_length;
  // With data_start 1000 and a length of 500, a normal run needs a file of at least 1500 bytes,
  // and bytes beyond that are allowed. A resumed run needs exactly 1000.
  if (w.resume ? w.file_size == package_state.data_start : data_end <= w.file_size)
    w.complete = true;
  return true;
}

// Handles one chunk; the file is positioned at its body. Returns false when
// the package is invalid.
bool handle_chunk(PackageWalk& w, const ChunkHeader& h, uint16_t* default_language) {
  PackageState& s = package_state;
  switch (h.chunk_type) {
    case CHUNK_SETUP_HEADER:
      return read_kept_chunk(w, h, &s.setup_header, &s.setup_header_size) && resolve_page_table();
    case CHUNK_PAGE_PICTURES:
      // In a resumed run the chunk counts as handled without being read; walk_chunks moves past
      // its body.
      return w.resume || read_kept_chunk(w, h, &s.page_pictures, &s.page_pictures_size);
    case CHUNK_PICTURE_DOUBLES:
      return w.resume || read_kept_chunk(w, h, &s.picture_doubles, &s.picture_doubles_size);
    case CHUNK_BACKGROUND_PICTURE:
      return w.resume || handle_background_picture(w, h);
    case CHUNK_BACKGROUND_TEXT:
      return read_kept_chunk(w, h, &s.background_text, &s.background_text_size);
    case CHUNK_BACKGROUND_TEXT_STYLE:
      return read_kept_chunk(w, h, &s.background_text_style, &s.background_text_style_size);
    case CHUNK_UNINSTALLER:
      return read_kept_chunk(w, h, &s.uninstaller_image, &s.uninstaller_length);
    case CHUNK_SCREEN_SIZES:
      return w.resume || handle_screen_sizes(w, h);
    case CHUNK_VOLUME_DIGESTS:
      return w.resume || handle_volume_digests(w, h);
    case CHUNK_PRODUCT_ENTRY:
      return handle_product_entry(w, h);
    case CHUNK_INSTALL_SCOPE:
      return handle_install_scope(w, h);
    case CHUNK_ARCHITECTURE:
      return handle_architecture(w, h);
    case CHUNK_LZMA_DICTIONARY:
      return handle_lzma_dictionary(w, h);
    case CHUNK_MESSAGE_TABLE:
      return handle_message_table(w, h);
    case CHUNK_ITEM_LIST:
      return handle_language_chunk(w, h, true);
    case CHUNK_UNINSTALL_REGISTRY:
      return handle_language_chunk(w, h, false);
    case CHUNK_SINGLE_PAGE:
      return handle_single_page(w, h, default_language);
    case CHUNK_LANGUAGE_CHOICE:
      return w.resume || read_kept_chunk(w, h, &s.language_choice, &s.language_choice_size);
    default:
      return true;  // kinds this engine does not read
  }
}

// Walks the chunks from the first header to the end chunk.
bool walk_chunks(PackageWalk& w, uint16_t* default_language) {
  for (;;) {
    uint8_t raw[CHUNK_HEADER_SIZE];
    if (!read_exact(w.file, raw, CHUNK_HEADER_SIZE)) return false;
    ChunkHeader h = {read_u16(raw), read_u16(raw + 2), read_u32(raw + 4)};
    if (h.chunk_type == CHUNK_END) return handle_end(w);
    // Handlers are not called for an empty body, so an empty chunk has no effect, whatever its
    // kind.
    if (h.body_size == 0) continue;
    uint32_t body = file_tell(w.file);
    // Compared by subtraction because body + body_size could wrap. This also bounds the seek
    // below.
    if (h.body_size > w.file_size - body) return false;  // runs past the file
    if (!handle_chunk(w, h, default_language)) return false;
    // An absolute seek, so a handler may leave the file position anywhere, including before a body
    // it skipped.
    file_seek_set(w.file, body + h.body_size);
  }
}

// Every language's page sequence can be run as the builder's verify
// accepts it.
bool page_sequences_whole() {
  const PackageState& s = package_state;
  for (int i = 0; i < s.language_count; ++i)
    if (!page_sequence_whole(check_page_sequence(s.languages[i].table.page_sequence, s.pages)))
      return false;
  return true;
}

}  // namespace

bool locate_package(HANDLE file) {
  PackageState& s = package_state;
  uint32_t size = file_size(file);
  uint32_t window = size < WINDOW_SIZE ? size : WINDOW_SIZE;
  // An earlier buffer is reused when it is large enough; search_buffer_size keeps its true size
  // for the clearing below.
  if (s.search_buffer && s.search_buffer_size < window + 8) free_buffer(&s.search_buffer);
  if (!s.search_buffer) {
    if (!alloc_zeroed(window + 8, &s.search_buffer)) return false;
    s.search_buffer_size = window + 8;
  }
  memset(s.search_buffer, 0, s.search_buffer_size);
  file_seek_set(file, WINDOW_START);
  DWORD got = 0;
  // A file that ends at or before WINDOW_START is not read. got stays 0 then, and the search has
  // no bytes to look at.
  if (size > WINDOW_START) ReadFile(file, s.search_buffer, window, &got, nullptr);
  int32_t pos = find_package_magic(s.search_buffer, got);
  if (pos < 0) return false;
  s.first_chunk_offset = WINDOW_START + (uint32_t)pos + MAGIC_SIZE;
  return true;
}

// Returns the offset just behind the end chunk's length word, or 0 when there is no package or the
// walk meets no end chunk. It reads headers only and checks no content. It uses the search buffer
// in package_state and frees it, so it must not run while a loaded package still needs that
// buffer.
uint32_t package_chunks_length(HANDLE file) {
  PackageState& s = package_state;
  uint32_t length = 0, size = file_size(file);
  if (locate_package(file)) {
    file_seek_set(file, s.first_chunk_offset);
    uint8_t raw[CHUNK_HEADER_SIZE];
    while (read_exact(file, raw, CHUNK_HEADER_SIZE)) {
      uint16_t type = read_u16(raw);
      if (type == CHUNK_END) {
        length = file_tell(file) + 4;
        break;
      }
      // Bodies are passed over by absolute positions: a body that runs past
      // the end of the file ends the walk.
      uint32_t here = file_tell(file), body = read_u32(raw + 4);
      if (body > size - here) break;
      file_seek_set(file, here + body);
    }
  }
  // The search buffer belongs to a loaded package; none is loaded yet.
  free_buffer(&s.search_buffer);
  s.search_buffer_size = 0;
  return length;
}

// On success the caller owns *result and frees it with free_buffer. A compressed body starts with
// its unpacked size in 4 bytes: a body of 100 bytes has 96 bytes of packed stream. *size is set
// even when the call fails, so only the return value tells whether there is content.
ChunkResult read_chunk_body(HANDLE file, const ChunkHeader* header, uint8_t** result,
                            uint32_t* size) {
  uint32_t content_size = header->body_size;
  bool compressed = (header->chunk_flags & CHUNK_FLAG_COMPRESSED) != 0;
  bool failed = false;
  if (compressed) {
    uint8_t raw[4] = {0, 0, 0, 0};
    failed = header->body_size < COMPRESSED_PREFIX_SIZE || !read_exact(file, raw, 4);
    content_size = read_u32(raw);
  }
  if (size) *size = content_size;
  if (failed) return CHUNK_READ_FAILED;
  // Empty content still gets a one-byte buffer, so a successful read always yields an allocation.
  if (!alloc_buffer(content_size ? content_size : 1, result)) return CHUNK_NO_MEMORY;
  if (!compressed) {
    if (!read_exact(file, *result, content_size)) {
      free_buffer(result);
      return CHUNK_READ_FAILED;
    }
    return CHUNK_READ_OK;
  }
  uint32_t produced = 0;
  StreamResult rc =
      decompress_to_memory(*result, file, content_size, header->body_size - 4, &produced);
  // A stream that ends early counts as damaged even if the decoder reports success, as the rest of
  // the buffer would be unset.
  if (rc != STREAM_OK || produced != content_size) {
    free_buffer(result);
    return CHUNK_DAMAGED;
  }
  return CHUNK_READ_OK;
}

bool load_package() {
  PackageState& s = package_state;
  if (!copy_whole(s.package_path, PATH_SIZE, s.source_path)) return false;
  PackageWalk w = {};
  w.file = open_file(s.package_path, READ_MODE);
  if (w.file == INVALID_HANDLE_VALUE) return false;
  w.file_size = file_size(w.file);
  w.resume = s.resume_language_number != 0;
  w.chosen_picture = -1;
  bool ok = locate_package(w.file);
  uint16_t default_language = 0;
  if (ok) {
    file_seek_set(w.file, s.first_chunk_offset);
    ok = walk_chunks(w, &default_language);
  }
  close_file(w.file);
  // The engine needs an active message table of a language that exists.
  ok = ok && s.language_count > 0 && default_language < s.language_count;
  // Checked after the walk because the record count must equal the final number of languages. The
  // chunk is optional.
  ok = ok && (!s.language_choice ||
              language_choice_valid(s.language_choice, s.language_choice_size, s.language_count));
  if (!ok) {
    release_package();
    return false;
  }
  s.default_language = default_language;
  // Selected before the remaining checks because message_text reads the active table.
  // default_language was checked against language_count above.
  select_language(default_language);
  // A dictionary above the limit would fail the installation half-way.
  if (!w.complete || !page_sequences_whole() || s.lzma_dictionary > LZMA_DICTIONARY_LIMIT) {
    const char* text = message_text(MT_GROUP_GENERAL, MSG_INVALID_DATA);
    if (*text) message_box(text, MB_ICONINFORMATION);
    release_package();
    return false;
  }
  s.package_loaded = true;
  return true;
}

// Frees the chunks and resets the state that points into them, such as the active table and first
// item. It also serves loads that failed half-way, when only some of the buffers exist.
void release_package() {
  PackageState& s = package_state;
  uint8_t** chunks[] = {&s.setup_header,       &s.page_pictures,      &s.picture_doubles,
                        &s.background_picture, &s.background_text,    &s.background_text_style,
                        &s.uninstaller_image,  &s.volume_digests,     &s.product_entry,
                        &s.search_buffer,      &s.architecture_chunk, &s.language_choice};
  for (uint8_t** p : chunks) free_buffer(p);
  for (int i = 0; i < MAX_LANGUAGES; ++i) {
    LanguageSlot& slot = s.languages[i];
    free_buffer(&slot.messages);
    // The table's pointers lead into the messages buffer just freed.
    memset(&slot.table, 0, sizeof slot.table);
    free_buffer(&slot.items);
    free_buffer(&slot.uninstall_registry);
    free_buffer(&s.language_dirs[i]);
  }
  memset(s.pages, 0, sizeof s.pages);
  memset(&s.header, 0, sizeof s.header);
  s.install_scope = 0;
  s.architecture = 0;
  s.architecture_chunk_size = 0;
  s.language_count = 0;
  s.default_language = 0;
  s.lzma_dictionary = 0;
  // The limit lives in the decoder, outside package_state. Left alone, a small dictionary stated
  // by this package would still bind the next one.
  set_lzma_dictionary_limit(LZMA_DICTIONARY_LIMIT);
  // With -1, the next select_language has no folder of a previous language to save.
  s.current_language = -1;
  s.active_messages = nullptr;
  s.first_item = nullptr;
  s.item_count = 0;
  s.package_loaded = false;
}
