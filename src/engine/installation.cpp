#include "engine/installation.h"

#include <windows.h>

#include <string.h>

#include "base/byte_order.h"
#include "base/chain_file.h"
#include "base/file_layer.h"
#include "base/install_log.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "base/restart_replace.h"
#include "base/result_codes.h"
#include "engine/destination.h"
#include "engine/engine_state.h"
#include "engine/existing_files.h"
#include "engine/folder_checks.h"
#include "engine/folders.h"
#include "engine/install_errors.h"
#include "engine/item_folder.h"
#include "engine/item_log.h"
#include "orvex/pages.h"
#include "orvex/uninstall_format.h"
#include "package/data_area.h"
#include "package/item_list.h"
#include "package/languages.h"
#include "package/solid_blocks.h"
#include "package/stream_decode.h"

using namespace orvex;

namespace {

// The uninstaller's data has no size in its record: what it may grow to.
constexpr uint32_t UNINSTALLER_DATA_LIMIT = 64u << 20;

const InstallDisplay* display;
const ItemIntegration* integration;

// A failure of the current step: its code and argument. Always false, the
// answer of the step.
bool fail(ResultCode code, const char* argument) {
  engine_state.result_code = code;
  set_error_argument(argument);
  return false;
}

// A record's stored times, as SetFileTime takes them.
void apply_times(HANDLE file, ItemRecord record) {
  const uint8_t* times = item_times(record);
  if (!times) return;
  FILETIME t[3];
  for (int i = 0; i < 3; ++i) {
    t[i].dwLowDateTime = read_u32(times + 8 * i);
    t[i].dwHighDateTime = read_u32(times + 8 * i + 4);
  }
  SetFileTime(file, &t[0], &t[1], &t[2]);
}

void set_read_only(const char* path) {
  NativeFiles native(path);
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_READONLY);
}

// True when the uninstaller at item_path carries completed uninstall data:
// the last 8 bytes of its chain (behind it, or beside a signed one) are an
// end chunk header with UNINSTALL_DATA_COMPLETE. `exists` tells whether a
// file opened there at all, `beside` whether its chain lies beside it.
bool uninstaller_reusable(bool* exists, bool* beside) {
  const char* path = engine_state.item_path;
  HANDLE file = open_file(path, READ_MODE);
  *exists = file != INVALID_HANDLE_VALUE;
  if (!*exists) return false;
  *beside = file_carries_certificate(path);
  if (*beside) {
    close_file(file);
    char chain[PATH_SIZE];
    file = chain_file_beside(path, chain) ? open_file(chain, READ_MODE) : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) return false;
  }
  uint8_t tail[CHUNK_HEADER_SIZE];
  uint32_t size = file_size(file);
  bool complete = size >= CHUNK_HEADER_SIZE &&
                  file_seek_set(file, size - CHUNK_HEADER_SIZE) == size - CHUNK_HEADER_SIZE &&
                  read_exact(file, tail, CHUNK_HEADER_SIZE) && read_u16(tail) == CHUNK_END &&
                  (read_u16(tail + 2) & UNINSTALL_DATA_COMPLETE);
  close_file(file);
  return complete;
}

// Step 5 for the uninstaller record: where it goes, and whether an existing
// one is kept. True when the record needs no more work.
bool prepare_uninstaller() {
  EngineState& s = engine_state;
  // A path that does not fit fails on its temporary name.
  if (!copy_whole(s.uninstaller_path, PATH_SIZE, s.item_path)) return false;
  const char* last = strrchr(s.item_path, '\\');
  size_t dir = last ? (size_t)(last + 1 - s.item_path) : 0;
  memcpy(s.uninstaller_dir, s.item_path, dir);
  s.uninstaller_dir[dir] = 0;
  // A new one is the package's image; a kept one is what it is.
  s.chain_beside_uninstaller = image_carries_certificate(s.uninstaller_image, s.uninstaller_length);
  if (!s.active_messages || !(s.active_messages->flags & MT_REUSE_UNINSTALLER)) return false;
  bool exists = false, beside = false;
  if (uninstaller_reusable(&exists, &beside)) {
    s.chain_beside_uninstaller = beside;
    return true;
  }
  // An existing uninstaller without completed data is replaced by a new
  // one that gets no uninstall data in this run. Where there was none, the
  // new one is written with the data as usual.
  if (exists) s.uninstaller_path[0] = 0;
  return false;
}

// The file beside a signed uninstaller that its chain starts in, new.
// INVALID_HANDLE_VALUE with result_code set when it cannot be made.
HANDLE create_chain_file() {
  char chain[PATH_SIZE];
  chain[0] = 0;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (chain_file_beside(engine_state.item_path, chain))
    file = CreateFileA(chain, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(RESULT_CANNOT_CREATE, chain);
  return file;
}

// Decodes the record's stored entry into `out`. False ends the step
// (result_code set unless the user stopped).
bool decode_contents(HANDLE out, ItemRecord record, bool uninstaller, uint32_t* size,
                     uint32_t* checksum) {
  EngineState& s = engine_state;
  const char* relative = item_string(record, ITEM_RELATIVE_PATH);
  StreamResult result = STREAM_OK;
  if (item_flags(record) & ITEM_IN_BLOCK) {
    result = decode_block_item(out, item_data_offset(record), item_packed_size(record),
                               item_block_offset(record), item_file_size(record),
                               uninstaller ? nullptr : size, uninstaller ? nullptr : checksum);
  } else {
    // One decoder's window at a time: a block still open is reopened if
    // an item needs it again.
    close_solid_block();
    ResultCode sought = seek_data(item_data_offset(record));
    if (sought != RESULT_OK) {
      s.result_code = sought;
      return false;
    }
    uint32_t limit = uninstaller ? UNINSTALLER_DATA_LIMIT : item_file_size(record);
    result = decompress_to_file(out, s.data_handle, item_packed_size(record), limit,
                                uninstaller ? nullptr : size, uninstaller ? nullptr : checksum);
    // A file that decodes past its record is damaged: its size shows it.
    if (result == STREAM_OVERFLOW && !uninstaller) result = STREAM_OK;
  }
  if (result != STREAM_OK) {
    if (s.wizard_command != COMMAND_CANCEL)
      s.result_code = stream_result_code(result, relative, relative);
    return false;
  }
  return s.wizard_command != COMMAND_CANCEL;
}

// Writes the record's contents into the open temporary file. False ends
// the step (result_code set unless the user stopped).
bool write_contents(HANDLE out, ItemRecord record, bool uninstaller, uint32_t* size,
                    uint32_t* checksum) {
  EngineState& s = engine_state;
  if (uninstaller) {
    if (!s.uninstaller_image || s.uninstaller_length == 0) return true;
    if (!write_exact(out, s.uninstaller_image, s.uninstaller_length))
      return fail(RESULT_CANNOT_WRITE, item_string(record, ITEM_RELATIVE_PATH));
    // An uninstaller record without appended data has nothing to decode.
    if (item_packed_size(record) == 0) return true;
    // A signed one's data, the start of its chain, goes to the file beside
    // it (written in place: the chain is completed there at the end).
    if (s.chain_beside_uninstaller) {
      HANDLE chain = create_chain_file();
      if (chain == INVALID_HANDLE_VALUE) return false;
      bool written = decode_contents(chain, record, true, size, checksum);
      close_file(chain);
      return written;
    }
  }
  return decode_contents(out, record, uninstaller, size, checksum);
}

// Step 14 outside the pending case: into place now, or at the next start.
// `temp` is the temporary file, still open: renamed through its handle when
// nothing is in the way, the file needs no further look-up of its path.
void put_in_place(ItemRecord record, bool in_use, HANDLE temp) {
  EngineState& s = engine_state;
  NativeFiles native(s.item_path);
  bool renamed = !in_use && rename_temp_file(temp);
  close_file(temp);
  if (renamed) {
    set_item_status(record, STATUS_INSTALLED);
  } else if (!in_use) {
    install_temp_file(record, s.scratch_path);
  } else if (replace_at_restart(s.item_path, s.scratch_path)) {
    s.restart_state = 1;
    set_item_status(record, STATUS_AT_RESTART);
  } else {
    set_item_status(record, STATUS_CANNOT_REPLACE);
  }
}

// Keeps the temporary file for finish_pending_items.
bool keep_pending(ItemRecord record) {
  EngineState& s = engine_state;
  size_t n = strlen(s.scratch_path) + 1;
  char* copy = nullptr;
  if (!alloc_buffer((uint32_t)n, &copy)) return false;
  memcpy(copy, s.scratch_path, n);
  if (!set_item_temp_path(record, copy)) {
    free_buffer(&copy);
    return false;
  }
  set_item_status(record, STATUS_PENDING);
  return true;
}

void release_temp_path(ItemRecord record, bool delete_file) {
  char* temp = item_temp_path(record);
  if (delete_file && temp) {
    NativeFiles native(temp);
    DeleteFileA(temp);
  }
  set_item_temp_path(record, nullptr);
  free_buffer(&temp);
}

// The file that receives the read-only attribute: the one to be moved at
// the next start, else the destination.
void apply_read_only(ItemRecord record, const char* temp) {
  if (!(item_flags2(record) & ITEM2_READ_ONLY)) return;
  set_read_only(item_status(record) == STATUS_AT_RESTART ? temp : engine_state.item_path);
}

// Takes the next record to deal with, its destination resolved into
// item_path. False when none is left, or when a destination that does not
// fit fails the installation (unless the item would not be installed).
bool take_next_item(ItemRecord* record, uint16_t* options, bool* in_use) {
  EngineState& s = engine_state;
  for (;;) {
    s.item_index++;
    if (s.item_index < 0 || (uint32_t)s.item_index >= s.item_count) return false;
    ItemRecord r = s.next_item;
    s.next_item = next_record(r);
    *options = item_status(r);
    set_item_status(r, 0);
    *in_use = resolve_destination(r);
    uint32_t flags = item_flags(r);
    if (s.destination_refused && !(flags & ITEM_IN_SOURCE_FOLDER) && (flags & s.os_kind))
      return fail(RESULT_CANNOT_CREATE, s.refused_destination);
    if (!s.item_path[0]) continue;
    if ((*options & ITEM_UNINSTALLER) && prepare_uninstaller()) continue;
    *record = r;
    return true;
  }
}

// Decodes the record into a new temporary file beside its destination
// (scratch_path) and compares it with the record. The file stays open in
// *temp when it is to be placed; false ends the step, with it closed.
bool decode_item(ItemRecord record, bool uninstaller, HANDLE* temp) {
  HANDLE out = create_temp_file();
  if (out == INVALID_HANDLE_VALUE) return false;
  uint32_t size = 0, checksum = 0;
  bool written = write_contents(out, record, uninstaller, &size, &checksum);
  if (written && !uninstaller) apply_times(out, record);
  if (written &&
      (uninstaller || (size == item_file_size(record) && checksum == item_checksum(record)))) {
    *temp = out;
    return true;
  }
  close_file(out);
  return written && report_checksum_error();
}

// The decoded file, open in `temp`, goes in place now or at the next start,
// or is kept for finish_pending_items. False when the destination cannot be
// replaced.
bool place_item(ItemRecord record, bool in_use, HANDLE temp) {
  EngineState& s = engine_state;
  uint32_t kind = item_destination_kind(record);
  if (kind == DEST_FONTS && file_exists(s.item_path)) {
    // A released font may no longer be in use.
    if (integration) integration->remove_font(s.item_path);
    in_use = file_in_use(s.item_path);
  }
  if (kind == DEST_SHARED || (item_flags(record) & ITEM_REGISTER)) {
    close_file(temp);
    if (keep_pending(record)) return true;
    return fail(RESULT_NO_MEMORY, item_string(record, ITEM_RELATIVE_PATH));
  }
  put_in_place(record, in_use, temp);
  if (item_status(record) == STATUS_CANNOT_REPLACE) return fail(RESULT_ACCESS_DENIED, s.item_path);
  apply_read_only(record, s.scratch_path);
  return true;
}

bool placed(uint16_t status) {
  return status == STATUS_UPDATED || status == STATUS_INSTALLED || status == STATUS_AT_RESTART;
}

// Counters, font and registration of an item now in place or scheduled.
// An unchanged file is registered again only when `register_unchanged`.
// False when its registration for the next start could not be stored.
bool integrate_item(ItemRecord record, bool register_unchanged) {
  if (!integration) return true;
  EngineState& s = engine_state;
  uint32_t flags = item_flags(record), kind = item_destination_kind(record);
  uint16_t status = item_status(record);
  if ((flags & ITEM_SHARED) && kind != DEST_INSTALL_DIR &&
      (placed(status) || status == STATUS_UNCHANGED))
    integration->register_shared_file(s.item_path);
  if (kind == DEST_FONTS && (status == STATUS_UPDATED || status == STATUS_INSTALLED))
    integration->install_font(s.item_path);
  if ((flags & ITEM_REGISTER) &&
      (placed(status) || (status == STATUS_UNCHANGED && register_unchanged)))
    return integration->register_component(record);
  return true;
}

bool self_registering(ItemRecord record) {
  return (item_flags(record) & ITEM_REGISTER) &&
         !(item_flags2(record) & (ITEM2_REG_FILE | ITEM2_TYPE_LIBRARY));
}

// A file item: kept when it may or need not be replaced, else decoded and
// put in place. False when the installation ends with it.
bool install_file(ItemRecord record, bool uninstaller, bool in_use) {
  EngineState& s = engine_state;
  uint32_t flags = item_flags(record);
  if (((flags & ITEM_KEEP_EXISTING) && file_exists(s.item_path)) ||
      (in_use && same_contents(record))) {
    set_item_status(record, STATUS_UNCHANGED);
  } else {
    if (display && *message_text(PAGE_INSTALLATION, MSG_FILE_LABEL))
      display->current_file(s.item_path);
    make_item_folders();  // a missing folder shows in the next step
    HANDLE temp = INVALID_HANDLE_VALUE;
    if (!decode_item(record, uninstaller, &temp) || !place_item(record, in_use, temp)) return false;
  }
  // The temporary file is no longer this call's to delete.
  s.scratch_path[0] = 0;
  if (uninstaller) set_item_status(record, 0);
  // Only an unchanged file can be registered here (a written one is
  // pending); a registration that fails in the loop does not stop it.
  integrate_item(record, s.register_unchanged != 0);
  if (flags & ITEM_SCREEN_SAVER) s.screen_saver_item = record;
  return true;
}

// Installs a record that take_next_item gave, by its kind; items of other
// systems and of the source folder are passed over.
bool install_item(ItemRecord record, uint16_t options, bool in_use) {
  EngineState& s = engine_state;
  int percent = (int)(((uint64_t)s.item_index + 1) * 100 / s.item_count);
  uint32_t flags = item_flags(record);
  if (!(flags & ITEM_IN_SOURCE_FOLDER) && (flags & s.os_kind)) {
    if (flags & ITEM_FOLDER)
      create_folder_path(s.item_path);
    else if (!install_file(record, (options & ITEM_UNINSTALLER) != 0, in_use))
      return false;
  }
  log_item_outcome(record, (options & ITEM_UNINSTALLER) != 0);
  if (display) display->progress(percent);
  return true;
}

}  // namespace

void set_install_display(const InstallDisplay* install_display) { display = install_display; }

void set_item_integration(const ItemIntegration* item_integration) {
  integration = item_integration;
}

bool start_installation() {
  EngineState& s = engine_state;
  s.next_item = s.first_item;
  s.result_code = RESULT_OK;
  s.item_index = -1;
  s.volume_number = 0;
  release_item_folder();
  // A folder that no directory page accepted is checked here.
  if (!s.directory_accepted) {
    ResultCode folder = validate_directory();
    if (folder != RESULT_OK) return fail(folder, s.destination_dir);
    if (check_disk_space()) return fail(RESULT_NO_DISK_SPACE, s.destination_dir);
    s.directory_accepted = true;
  }
  // Every question about existing files is asked before the first write.
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    uint32_t flags = item_flags(record);
    if ((flags & (ITEM_IN_SOURCE_FOLDER | ITEM_FOLDER)) ||
        (item_status(record) & ITEM_UNINSTALLER) || !(flags & s.os_kind))
      continue;
    bool in_use = resolve_destination(record);
    if (!s.item_path[0]) continue;
    if ((flags & ITEM_KEEP_EXISTING) && file_exists(s.item_path)) continue;
    if (in_use && item_checksum(record) != 0 && same_contents(record)) continue;
    if ((flags & (ITEM_HAS_VERSION | ITEM_HAS_LANGUAGE)) && !check_versions(record))
      set_item_flags(record, flags | ITEM_KEEP_EXISTING);
  }
  log_line("destination %s", s.destination_dir);
  if (!open_data_area()) return false;
  s.installation_running = true;
  return true;
}

bool install_step() {
  EngineState& s = engine_state;
  s.scratch_path[0] = 0;
  ItemRecord record = nullptr;
  uint16_t options = 0;
  bool in_use = false;
  bool dealt = take_next_item(&record, &options, &in_use) && install_item(record, options, in_use);
  if (!dealt && s.scratch_path[0]) {
    NativeFiles native(s.scratch_path);
    DeleteFileA(s.scratch_path);
  }
  if (!dealt && s.result_code != RESULT_OK)
    log_line("failed with result %d: %s", (int)s.result_code, s.error_argument);
  return dealt;
}

void finish_pending_items() {
  EngineState& s = engine_state;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    char* temp = item_temp_path(record);
    if (!temp) continue;
    if (s.result_code != RESULT_OK) {
      release_temp_path(record, true);
      continue;
    }
    resolve_destination(record);
    if (!s.item_path[0]) {
      release_temp_path(record, true);
      continue;
    }
    if (file_exists(s.item_path) && file_in_use(s.item_path)) {
      if (!replace_at_restart(s.item_path, temp)) {
        log_line("file %s: cannot be replaced at the next restart", s.item_path);
        fail(RESULT_ACCESS_DENIED, s.item_path);
        release_temp_path(record, true);
        continue;
      }
      s.restart_state = 1;
      set_item_status(record, STATUS_AT_RESTART);
    } else {
      // The copy being replaced is unregistered first, and registered
      // again when it stays.
      bool reregister = integration && self_registering(record) && file_exists(s.item_path);
      if (reregister) integration->self_register(s.item_path, false);
      install_temp_file(record, temp);
      if (item_status(record) == STATUS_CANNOT_REPLACE) {
        log_item_outcome(record, false);
        fail(RESULT_ACCESS_DENIED, s.item_path);
        if (reregister) integration->self_register(s.item_path, true);
        release_temp_path(record, true);
        continue;
      }
    }
    apply_read_only(record, temp);
    log_item_outcome(record, false);
    if (!integrate_item(record, false)) {
      fail(RESULT_ACCESS_DENIED, s.item_path);
      release_temp_path(record, true);
      continue;
    }
    release_temp_path(record, false);
  }
}

bool any_item_not_replaced() {
  const EngineState& s = engine_state;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record))
    if (item_status(record) == STATUS_CANNOT_REPLACE) return true;
  return false;
}

void discard_temporary_files() {
  EngineState& s = engine_state;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record))
    release_temp_path(record, true);
}

void abort_installation() {
  release_item_folder();
  close_data_area();
  discard_temporary_files();
  engine_state.installation_running = false;
}
