#include "system/uninstall_data.h"

#include "base/byte_order.h"
#include "base/chain_file.h"
#include "base/file_layer.h"
#include "engine/destination.h"
#include "engine/engine_state.h"
#include "orvex/uninstall_format.h"
#include "system/shortcuts.h"
#include "system/uninstall_records.h"

using namespace orvex;

namespace {

// The chain can be completed only where it ends with an end chunk header:
// without one the file's last bytes are the program itself.
bool ends_with_end_chunk(HANDLE file, uint32_t size) {
  uint8_t tail[CHUNK_HEADER_SIZE];
  return size >= CHUNK_HEADER_SIZE &&
         file_seek_set(file, size - CHUNK_HEADER_SIZE) == size - CHUNK_HEADER_SIZE &&
         read_exact(file, tail, CHUNK_HEADER_SIZE) && read_u16(tail) == CHUNK_END &&
         read_u32(tail + 4) == 0;
}

// Records the installed files and folders after the count at the current
// position; returns how many.
uint32_t write_file_records(HANDLE file) {
  EngineState& s = engine_state;
  uint32_t count = 0;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    resolve_destination(record);
    if (!s.item_path[0]) continue;
    uint32_t flags = item_flags(record);
    if (flags & ITEM_FOLDER) {
      // Only a folder this installation made is the uninstaller's to remove.
      if ((flags & ITEM_IN_SOURCE_FOLDER) || !(flags & s.os_kind)) continue;
      if (write_file_record(file, 0)) ++count;
      continue;
    }
    uint16_t status = item_status(record);
    bool installed = status == STATUS_UPDATED || status == STATUS_INSTALLED ||
                     status == STATUS_AT_RESTART || status == STATUS_UNCHANGED;
    if (!installed || (flags & ITEM_NOT_LOGGED)) continue;
    uint8_t bits = uninstall_file_flags(flags, item_flags2(record), item_destination_kind(record));
    if (write_file_record(file, bits)) ++count;
  }
  return count;
}

// The file that holds the uninstaller's chain: itself, or the one beside a
// signed uninstaller.
HANDLE open_chain_file() {
  EngineState& s = engine_state;
  if (!s.chain_beside_uninstaller) return open_file(s.uninstaller_path, READ_WRITE_MODE);
  char chain[PATH_SIZE];
  return chain_file_beside(s.uninstaller_path, chain) ? open_file(chain, READ_WRITE_MODE)
                                                      : INVALID_HANDLE_VALUE;
}

}  // namespace

bool write_chunk_header(HANDLE file, uint16_t type, uint16_t flags, uint32_t size) {
  uint8_t header[CHUNK_HEADER_SIZE];
  RecordBuffer b{header, sizeof header, 0, false};
  put_u16(b, type);
  put_u16(b, flags);
  put_u32(b, size);
  return write_exact(file, header, sizeof header);
}

bool write_u32(HANDLE file, uint32_t value) {
  uint8_t bytes[4];
  RecordBuffer b{bytes, sizeof bytes, 0, false};
  put_u32(b, value);
  return write_exact(file, bytes, sizeof bytes);
}

bool write_file_record(HANDLE file, uint8_t flags) {
  EngineState& s = engine_state;
  uint8_t bytes[RECORD_BUFFER_SIZE];
  RecordBuffer b{bytes, sizeof bytes, 0, false};
  if (!compose_file_record(b, s.item_path, s.uninstaller_dir, flags)) return false;
  return write_exact(file, bytes, b.used);
}

void write_uninstall_data() {
  EngineState& s = engine_state;
  HANDLE file = open_chain_file();
  uint32_t base = file == INVALID_HANDLE_VALUE ? 0 : file_size(file);
  if (file != INVALID_HANDLE_VALUE && !ends_with_end_chunk(file, base)) {
    close_file(file);
    file = INVALID_HANDLE_VALUE;
  }
  if (file == INVALID_HANDLE_VALUE) {
    create_shortcuts(INVALID_HANDLE_VALUE);
    return;
  }
  file_seek_set(file, base);
  write_u32(file, 0);
  uint32_t count = write_file_records(file);
  uint32_t size = file_tell(file) - base;
  file_seek_set(file, base - CHUNK_HEADER_SIZE);
  write_chunk_header(file, UNINSTALL_FILES, 0, size);
  write_u32(file, count);
  file_seek_set(file, base + size);
  create_shortcuts(file);
  // The language's registry block is a ready piece of the chain.
  if (s.current_language >= 0 && s.current_language < MAX_LANGUAGES) {
    const LanguageSlot& language = s.languages[s.current_language];
    if (language.uninstall_registry && language.uninstall_registry_size)
      write_exact(file, language.uninstall_registry, language.uninstall_registry_size);
  }
  write_chunk_header(file, CHUNK_END, UNINSTALL_DATA_COMPLETE, 0);
  close_file(file);
}
