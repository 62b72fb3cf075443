/*
 * Builds uninstall records as bytes in memory and works out the flags, paths and extensions that
 * go with them. The writers end in put_bytes, which copies into the caller's RecordBuffer or sets
 * its overflow mark. Nothing here clears that mark, so a composer makes its puts unchecked and
 * returns !overflow once at the end. The caller sets up the buffer's fields before the first put
 * and drops the record when a composer returns false.
 */
#include "system/uninstall_records.h"

#include <string.h>

#include "orvex/items.h"
#include "orvex/uninstall_format.h"

using namespace orvex;

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// The last backslash among the first `length` bytes, or null.
const char* last_backslash(const char* text, size_t length) {
  for (size_t i = length; i > 0; --i)
    if (text[i - 1] == '\\') return text + i - 1;
  return nullptr;
}

void put_bytes(RecordBuffer& b, const void* bytes, size_t count) {
  // Compares with the room left instead of adding to used, so a huge count cannot wrap the sum.
  // Once overflow is set, later and smaller pieces are refused too, or they would close up over
  // the missing one.
  if (b.overflow || count > b.size - b.used) {
    b.overflow = true;
    return;
  }
  if (count) memcpy(b.data + b.used, bytes, count);
  b.used += (uint32_t)count;
}

// A counted string made of two pieces.
void put_counted_joined(RecordBuffer& b, const char* head, size_t head_length, const char* tail,
                        size_t tail_length) {
  // The limit is on the joined length because both pieces share one count: ".\" and "bin" are
  // stored as 5, then ".\bin".
  size_t n = head_length + tail_length;
  if (n > COUNTED_STRING_MAX) {
    b.overflow = true;
    return;
  }
  put_u16(b, (uint16_t)n);
  put_bytes(b, head, head_length);
  put_bytes(b, tail, tail_length);
}

// The extension of the last component of `path`, or null.
char* extension_of(char* path) {
  char* dot = strrchr(path, '.');
  // A dot inside a folder name is no extension: in "C:\v1.2\app" the last dot starts ".2\app", and
  // the backslash after it rules it out.
  return dot && !strchr(dot, '\\') ? dot : nullptr;
}

}  // namespace

// A terminator shared by both texts ends the comparison as a match, and one found in a single text
// is a mismatch, so n may exceed either length.
bool same_text_nocase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

void put_u8(RecordBuffer& b, uint8_t value) { put_bytes(b, &value, 1); }

void put_u16(RecordBuffer& b, uint16_t value) {
  // Shifting stores the low byte first whatever the machine's byte order: 0x1234 becomes 34 12.
  uint8_t bytes[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
  put_bytes(b, bytes, 2);
}

void put_u32(RecordBuffer& b, uint32_t value) {
  uint8_t bytes[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16),
                      (uint8_t)(value >> 24)};
  put_bytes(b, bytes, 4);
}

void put_counted(RecordBuffer& b, const char* text, size_t length) {
  put_counted_joined(b, text, length, "", 0);
}

bool compose_file_record(RecordBuffer& b, const char* path, const char* uninstaller_dir,
                         uint8_t flags) {
  size_t length = strlen(path);
  // A folder item's path ends with a backslash; its record names the folder.
  if (length > 3 && path[length - 1] == '\\') --length;
  size_t dir = strlen(uninstaller_dir);
  // With "C:\App\" as the folder, "C:\App\bin\a.dll" gives ".\bin" and "a.dll", while
  // "C:\App\a.dll" takes the own-folder branch. The folder item "C:\App\" itself, trimmed above to
  // 6 characters against 7, fails the length test and is stored as "C:" and "App".
  if (dir > 0 && length >= dir && same_text_nocase(path, uninstaller_dir, dir)) {
    const char* rest = path + dir;
    size_t rest_length = length - dir;
    const char* slash = last_backslash(rest, rest_length);
    if (slash) {
      put_counted_joined(b, ".\\", 2, rest, (size_t)(slash - rest));
      put_counted(b, slash + 1, rest_length - (size_t)(slash + 1 - rest));
    } else {
      put_counted(b, UNINSTALL_OWN_FOLDER, strlen(UNINSTALL_OWN_FOLDER));
      put_counted(b, rest, rest_length);
    }
  } else {
    const char* slash = last_backslash(path, length);
    size_t folder = slash ? (size_t)(slash - path) : 0;
    size_t name = slash ? folder + 1 : 0;
    put_counted(b, path, folder);
    put_counted(b, path + name, length - name);
  }
  put_u8(b, flags);
  return !b.overflow;
}

uint8_t uninstall_file_flags(uint32_t flags, uint32_t flags2, uint32_t destination_kind) {
  uint8_t bits = 0;
  if ((flags & ITEM_SHARED) && destination_kind != DEST_INSTALL_DIR) bits |= UNINSTALL_SHARED;
  if (destination_kind == DEST_FONTS) bits |= UNINSTALL_FONT;
  if ((flags & ITEM_REGISTER) && !(flags2 & (ITEM2_REG_FILE | ITEM2_TYPE_LIBRARY)))
    bits |= UNINSTALL_UNREGISTER;
  if (flags & ITEM_CHECK_IN_USE) bits |= UNINSTALL_CHECK_IN_USE;
  return bits;
}

bool compose_shortcut_record(RecordBuffer& b, uint8_t depth, const char* folder,
                             const char* saved_folder, const char* name) {
  put_u8(b, depth);
  // An empty saved folder still writes its zero length, so the name keeps its place as the third
  // string.
  const char* texts[] = {folder, saved_folder, name};
  for (const char* text : texts) put_counted(b, text, strlen(text));
  return !b.overflow;
}

int show_command(uint32_t show) {
  constexpr int SHOWNORMAL = 1, SHOWMAXIMIZED = 3, SHOWMINNOACTIVE = 7;
  switch (show) {
    case SHORTCUT_SHOW_MINIMIZED:
      return SHOWMINNOACTIVE;
    case SHORTCUT_SHOW_MAXIMIZED:
      return SHOWMAXIMIZED;
    default:
      return SHOWNORMAL;
  }
}

bool compose_shortcut_path(char* out, size_t size, const char* special, const char* sub,
                           size_t sub_length, const char* name, size_t* folder_length) {
  size_t at = 0;
  // Each piece goes in only when it fits with the terminator after it.
  auto append = [&](const char* text, size_t n) {
    if (at + n >= size) return false;
    memcpy(out + at, text, n);
    at += n;
    out[at] = 0;
    return true;
  };
  if (!append(special, strlen(special))) return false;
  if (sub_length) {
    // "C:\Menu", "Tools" and "a.lnk" give "C:\Menu\Tools\a.lnk" with a folder length of 14. After
    // a false return, out may hold the first pieces and folder_length may be unset.
    if (at > 0 && out[at - 1] != '\\' && !append("\\", 1)) return false;
    if (!append(sub, sub_length)) return false;
  }
  // The folder without a final backslash (a drive root keeps it), then one.
  if (at > 3 && out[at - 1] == '\\') --at;
  if (at > 0 && out[at - 1] != '\\' && !append("\\", 1)) return false;
  *folder_length = at;
  return append(name, strlen(name));
}

void saved_folder(char* out, size_t size, const char* saved, const char* shortcut,
                  size_t name_start, const char* name) {
  out[0] = 0;
  size_t saved_length = strlen(saved);
  size_t name_length = strlen(name);
  // The saved path must be longer than the name, or the subtraction below would wrap around.
  if (saved_length == 0 || saved_length <= name_length) return;
  if (strlen(shortcut) == saved_length && same_text_nocase(saved, shortcut, saved_length)) return;
  if (!same_text_nocase(saved + saved_length - name_length, shortcut + name_start, name_length))
    return;
  // The extra 1 drops the backslash before the name: "D:\Menu\a.lnk" has 13 characters and "a.lnk"
  // 5, leaving 7 for "D:\Menu". A folder that does not fit leaves out empty rather than cut.
  size_t folder = saved_length - name_length - 1;
  if (folder >= size) return;
  memcpy(out, saved, folder);
  out[folder] = 0;
}

void correct_extension(char* shortcut, const char* saved) {
  char* ours = extension_of(shortcut);
  const char* theirs = extension_of(const_cast<char*>(saved));
  // The length test keeps the copy, terminator included, inside the text already there, so the
  // size of the shortcut's buffer is not needed.
  if (ours && theirs && strlen(theirs) <= strlen(ours)) memmove(ours, theirs, strlen(theirs) + 1);
}
