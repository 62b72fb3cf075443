/*
 * Decides whether a file already at item_path may be replaced, and puts the decoded temporary file
 * there. The version check reads the existing file's version resource and asks the user where
 * needed. The replacement tries a plain rename first, then clears a read-only attribute or deletes
 * the old file, and turns to a byte comparison or a replacement at restart when deletion is
 * denied. The functions share engine_state.item_path, which must already hold the resolved
 * destination, and report the outcome through the record's status.
 */
#include "engine/existing_files.h"

#include <string.h>
#include <winver.h>

#include "base/byte_order.h"
#include "base/file_layer.h"
#include "base/message_format.h"
#include "base/native_view.h"
#include "base/restart_replace.h"
#include "base/user_prompt.h"
#include "engine/engine_state.h"
#include "engine/version_library.h"
#include "package/languages.h"

using namespace orvex;

namespace {

constexpr uint32_t VERSION_TEXT_SIZE = 2048;

// Asks a version question about item_path; true only for Yes.
bool ask_replace(char* text, uint32_t message) {
  fill_message(text, VERSION_TEXT_SIZE, message_text(MT_GROUP_GENERAL, message),
               engine_state.item_path);
  // No is the default button, so a run without a message box hook keeps the existing file.
  return message_box(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The high half decides unless both are equal: 2.0 against 1.9 differs in dwFileVersionMS, so the
// low half is not looked at. Equal versions do not count as newer.
bool existing_is_newer(const VS_FIXEDFILEINFO* info, ItemRecord record) {
  uint32_t ms = item_version_ms(record), ls = item_version_ls(record);
  if (info->dwFileVersionMS != ms) return info->dwFileVersionMS > ms;
  return info->dwFileVersionLS > ls;
}

// The answer of check_versions once the resource is read.
bool compare_versions(const VersionLibrary& library, void* resource, ItemRecord record,
                      char* text) {
  uint32_t flags = item_flags(record);
  void* value = nullptr;
  UINT length = 0;
  if ((flags & ITEM_HAS_VERSION) && library.query(resource, "\\", &value, &length) && value &&
      length >= sizeof(VS_FIXEDFILEINFO) &&
      existing_is_newer((const VS_FIXEDFILEINFO*)value, record)) {
    // An empty question means that newer files stay without asking.
    if (!*message_text(MT_GROUP_GENERAL, MSG_NEWER_FILE)) return false;
    if (!ask_replace(text, MSG_NEWER_FILE)) return false;
  }
  // Cleared so that a failed second query cannot leave the first one's result in use.
  value = nullptr;
  length = 0;
  // The first 16 bits of the translation data are the language id, hence the minimum length of 2.
  // A file can raise both questions, and No to either keeps it.
  if ((flags & ITEM_HAS_LANGUAGE) &&
      library.query(resource, "\\VarFileInfo\\Translation", &value, &length) && value &&
      length >= 2 && read_u16((const uint8_t*)value) != (item_language_id(record) & 0xFFFF)) {
    if (!ask_replace(text, MSG_OTHER_LANGUAGE)) return false;
  }
  return true;
}

// Deleting failed because another program holds the file or the file is
// protected (rather than because there was none).
bool deletion_denied(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// Call it straight after GetFileAttributesA: it reads the thread's last error, which another call
// could overwrite.
bool attributes_denied(DWORD attributes) {
  return attributes == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_ACCESS_DENIED;
}

// Byte comparison of the destination with the temporary file.
bool same_bytes(ItemRecord record, const char* temp_path) {
  HANDLE destination = open_file(engine_state.item_path, READ_MODE);
  if (destination == INVALID_HANDLE_VALUE) return false;
  bool same = false;
  HANDLE temp = INVALID_HANDLE_VALUE;
  uint8_t* buffer = nullptr;
  uint32_t left = item_file_size(record);
  // The sizes are compared first, so files of different length are told apart without opening the
  // temporary file or allocating.
  if (file_size(destination) == left &&
      (temp = open_file(temp_path, READ_MODE)) != INVALID_HANDLE_VALUE &&
      alloc_buffer(COMPARE_BLOCK, &buffer)) {
    same = true;
    // One buffer serves both files, half each: 20000 bytes are compared as 8192, 8192 and 3616.
    const uint32_t half = COMPARE_BLOCK / 2;
    while (same && left > 0) {
      uint32_t n = left < half ? left : half;
      same = read_exact(destination, buffer, n) && read_exact(temp, buffer + half, n) &&
             memcmp(buffer, buffer + half, n) == 0;
      left -= n;
    }
    // The temporary file must hold no more than the destination.
    uint8_t extra;
    // At the end of the file ReadFile succeeds with 0 bytes, so a byte received means that the
    // temporary file is longer.
    DWORD got = 0;
    if (same && ReadFile(temp, &extra, 1, &got, nullptr) && got != 0) same = false;
  }
  free_buffer(&buffer);
  close_file(temp);
  close_file(destination);
  return same;
}

}  // namespace

bool file_checksum(HANDLE file, uint32_t* checksum) {
  *checksum = 0;
  uint8_t* buffer = nullptr;
  if (!alloc_buffer(COMPARE_BLOCK, &buffer)) return false;
  // Counting from the current position lets a caller skip a leading part by seeking first.
  uint32_t left = file_size(file) - file_tell(file);
  uint32_t value = 0;
  bool ok = true;
  while (ok && left > 0) {
    uint32_t n = left < COMPARE_BLOCK ? left : COMPARE_BLOCK;
    ok = read_exact(file, buffer, n);
    // The value is carried from block to block, so the result covers the whole range and not just
    // the last block.
    if (ok) value = rolling_checksum(value, buffer, n);
    left -= n;
  }
  free_buffer(&buffer);
  *checksum = value;
  return ok;
}

bool same_contents(ItemRecord record) {
  HANDLE file = open_file(engine_state.item_path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint32_t checksum = 0;
  // The order matters for cost: the contents are read only when the size already matches.
  bool same = file_size(file) == item_file_size(record) && file_checksum(file, &checksum) &&
              checksum == item_checksum(record);
  close_file(file);
  return same;
}

// The answer stays true when the library, the memory or a version resource is lacking, so such a
// file is replaced without a question.
bool check_versions(ItemRecord record) {
  const VersionLibrary* library = version_library();
  char* text = nullptr;
  if (!library || !alloc_buffer(VERSION_TEXT_SIZE, &text)) return true;
  bool answer = true;
  DWORD handle = 0;
  void* resource = nullptr;
  bool read = false;
  {
    // The library is loaded: only the file is read meanwhile.
    NativeFiles native(engine_state.item_path);
    DWORD size = library->info_size(engine_state.item_path, &handle);
    read = size > 0 && alloc_buffer(size, &resource) &&
           library->info(engine_state.item_path, 0, size, resource);
  }
  // Done after the block above has ended, so the native view is no longer held while a question
  // waits for the user.
  if (read) answer = compare_versions(*library, resource, record, text);
  free_buffer(&resource);
  free_buffer(&text);
  return answer;
}

void install_temp_file(ItemRecord record, const char* temp_path) {
  const char* destination = engine_state.item_path;
  NativeFiles native(destination);
  // The rename refuses to replace anything: when it succeeds there was
  // nothing in the way, found out without looking first.
  if (MoveFileA(temp_path, destination)) {
    set_item_status(record, STATUS_INSTALLED);
    return;
  }
  // Set in advance: the exits below that achieve nothing leave it standing, and
  // handle_locked_destination sets no status when both of its ways fail.
  set_item_status(record, STATUS_CANNOT_REPLACE);
  DWORD attributes = GetFileAttributesA(destination);
  bool denied = attributes_denied(attributes);
  if (denied || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))) {
    DWORD writable = denied ? FILE_ATTRIBUTE_NORMAL : attributes & ~FILE_ATTRIBUTE_READONLY;
    // A file whose only attribute was read-only leaves 0 here, and FILE_ATTRIBUTE_NORMAL is passed
    // instead.
    SetFileAttributesA(destination, writable ? writable : FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(destination)) {
      handle_locked_destination(record, temp_path);
      // A locked file that stays in place keeps its read-only attribute.
      if (item_status(record) == STATUS_UPDATED && !denied)
        SetFileAttributesA(destination, attributes);
      return;
    }
    if (MoveFileA(temp_path, destination)) {
      // The temporary file brought its own attributes along, so read-only is added again.
      SetFileAttributesA(destination, GetFileAttributesA(destination) | FILE_ATTRIBUTE_READONLY);
      set_item_status(record, STATUS_UPDATED);
    }
    return;
  }
  // Nothing to delete when nothing answers to the name.
  bool absent = attributes == INVALID_FILE_ATTRIBUTES;
  bool deleted = !absent && DeleteFileA(destination) != 0;
  // Other deletion errors go on to the rename, which fails if the old file still stands and so
  // keeps STATUS_CANNOT_REPLACE.
  if (!absent && !deleted && deletion_denied(GetLastError())) {
    handle_locked_destination(record, temp_path);
    return;
  }
  if (MoveFileA(temp_path, destination))
    set_item_status(record, deleted ? STATUS_UPDATED : STATUS_INSTALLED);
}

void handle_locked_destination(ItemRecord record, const char* temp_path) {
  // Identical contents need no restart, so this is tested before a replacement is scheduled.
  if (same_bytes(record, temp_path)) {
    DeleteFileA(temp_path);
    set_item_status(record, STATUS_UPDATED);
    return;
  }
  if (replace_at_restart(engine_state.item_path, temp_path)) {
    engine_state.restart_state = 1;
    set_item_status(record, STATUS_AT_RESTART);
  }
}
