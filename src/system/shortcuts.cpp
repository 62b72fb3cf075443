/*
 * Turns the shortcut fields of the package's items into shell links and, given an uninstall file,
 * writes a chunk describing them. create_shortcuts walks the items and resolves each destination
 * into engine_state.item_path, which item_shortcuts then uses as the link target, so the resolving
 * must come first. Each link goes through create_shortcut, which checks the names, makes the
 * folder, saves the link and appends its record. The chunk's size and count are known only at the
 * end, so its head is written twice.
 */
#include "system/shortcuts.h"

#include <shlobj.h>
#include <string.h>

#include "base/file_layer.h"
#include "base/install_log.h"
#include "base/path_ops.h"
#include "base/path_variables.h"
#include "engine/destination.h"
#include "engine/engine_state.h"
#include "engine/folders.h"
#include "engine/install_paths.h"
#include "orvex/format.h"
#include "orvex/uninstall_format.h"
#include "system/menu_folders.h"
#include "system/shell_link.h"
#include "system/uninstall_data.h"
#include "system/uninstall_records.h"

using namespace orvex;

namespace {

int special_folder_id(ShortcutBase base, bool all_users) {
  switch (base) {
    case ShortcutBase::start_menu:
      return all_users ? CSIDL_COMMON_STARTMENU : CSIDL_STARTMENU;
    case ShortcutBase::startup:
      return all_users ? CSIDL_COMMON_STARTUP : CSIDL_STARTUP;
    case ShortcutBase::desktop:
      return all_users ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOPDIRECTORY;
    default:
      return all_users ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
  }
}

// The folder a shortcut goes into: all users' where the package asks for
// them and the system has them (Windows 9x without profiles has none), else
// the installing user's.
bool shortcut_base_path(char* out, ShortcutBase base) {
  // A common folder the system cannot name is no failure: the second lookup then takes the user's
  // own.
  if ((engine_state.install_scope & SCOPE_COMMON_SHORTCUTS) &&
      special_folder_path(out, special_folder_id(base, true)))
    return true;
  return special_folder_path(out, special_folder_id(base, false));
}

// The shortcuts chunk, begun with the first item that names a shortcut.
struct ShortcutChunk {
  // INVALID_HANDLE_VALUE when nothing is to be recorded; the chunk then never starts.
  HANDLE file;
  // Offset of the chunk's header, meaningful only once started is true.
  uint32_t start;
  uint32_t count;
  bool started;
};

// Acts once per chunk, so it may be called for every item. The zero size and zero count only hold
// the place until end_chunk writes the real ones.
void begin_chunk(ShortcutChunk& c) {
  if (c.file == INVALID_HANDLE_VALUE || c.started) return;
  c.start = file_tell(c.file);
  write_chunk_header(c.file, UNINSTALL_SHORTCUTS, 0, 0);
  write_u32(c.file, 0);
  c.started = true;
}

// The size leaves out the header but takes in the four bytes of the count: with an 8-byte header,
// a start of 1000 and an end of 1100 give 92, which is 4 for the count and 88 for records. The
// position returns to the end because the caller appends its next chunk there.
void end_chunk(const ShortcutChunk& c) {
  if (!c.started) return;
  uint32_t end = file_tell(c.file);
  file_seek_set(c.file, c.start);
  write_chunk_header(c.file, UNINSTALL_SHORTCUTS, 0, end - c.start - CHUNK_HEADER_SIZE);
  write_u32(c.file, c.count);
  file_seek_set(c.file, end);
}

// An icon file relative to the item's base folder: the setup program's
// folder for items of the source folder, else the destination folder.
// False when the path does not fit.
bool icon_path(char* out, const char* icon_file, bool in_source_folder) {
  const EngineState& s = engine_state;
  out[0] = 0;
  // No icon file is a success with an empty path; create_shell_link then uses the target's icon or
  // sets none, depending on the index.
  if (!*icon_file) return true;
  if (in_source_folder) {
    const char* slash = strrchr(s.source_path, '\\');
    // Keeps the backslash: "C:\Setup\setup.exe" gives 9 bytes, "C:\Setup\".
    size_t n = slash ? (size_t)(slash + 1 - s.source_path) : 0;
    memcpy(out, s.source_path, n);
    out[n] = 0;
  } else {
    copy_whole(out, PATH_SIZE, s.destination_dir);
  }
  add_backslash(out, PATH_SIZE);
  size_t used = strlen(out);
  return copy_whole(out + used, PATH_SIZE - used, icon_file);
}

// The menu shortcuts (one per folder entry) or the desktop
// shortcut of the item whose target is in item_path.
void item_shortcuts(ItemRecord record, bool desktop, HANDLE record_file, ShortcutChunk& chunk) {
  EngineState& s = engine_state;
  const char* name =
      item_string(record, desktop ? ITEM_DESKTOP_SHORTCUT_NAME : ITEM_MENU_SHORTCUT_NAME);
  if (!*name) return;
  char icon[PATH_SIZE];
  const char* icon_file =
      item_string(record, desktop ? ITEM_DESKTOP_ICON_FILE : ITEM_MENU_ICON_FILE);
  if (!icon_path(icon, icon_file, (item_flags(record) & ITEM_IN_SOURCE_FOLDER) != 0)) return;
  const char* given = item_string(record, desktop ? ITEM_DESKTOP_ARGUMENTS : ITEM_MENU_ARGUMENTS);
  char* arguments = nullptr;
  // Arguments that cannot be expanded drop the shortcut, which would otherwise start its target
  // with the wrong command line. The buffer belongs to this function and is freed at its end,
  // after the last link that uses it.
  if (*given && !expand_into_buffer(given, &arguments)) return;
  uint32_t flags2 = item_flags2(record);
  bool recorded = record_file != INVALID_HANDLE_VALUE;
  if (desktop) {
    // Both show states share one flag word; the desktop's must be shifted down to the range that
    // the menu's already has.
    uint32_t show = (flags2 & ITEM2_DESKTOP_SHOW_MASK) >> ITEM2_DESKTOP_SHOW_SHIFT;
    if (create_shortcut(s.item_path, FOLDER_PREFIX_DESKTOP, strlen(FOLDER_PREFIX_DESKTOP), name,
                        arguments, icon, 0, show, record_file) &&
        recorded)
      ++chunk.count;
  } else {
    const char* cursor = item_string(record, ITEM_MENU_FOLDERS);
    const char* entry = nullptr;
    size_t length = 0;
    while (next_menu_folder(&cursor, &entry, &length)) {
      if (create_shortcut(s.item_path, entry, length, name, arguments, icon,
                          item_icon_index(record), flags2 & ITEM2_MENU_SHOW_MASK, record_file) &&
          recorded)
        ++chunk.count;
    }
  }
  free_buffer(&arguments);
}

}  // namespace

// With INVALID_HANDLE_VALUE the shortcuts are still made, just not recorded; write_uninstall_data
// relies on this when the chain cannot be completed.
void create_shortcuts(HANDLE uninstall_file) {
  EngineState& s = engine_state;
  ShortcutChunk chunk{uninstall_file, 0, 0, false};
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    uint32_t flags = item_flags(record);
    if (!(flags & s.os_kind)) continue;
    if (!*item_string(record, ITEM_MENU_SHORTCUT_NAME) &&
        !*item_string(record, ITEM_DESKTOP_SHORTCUT_NAME))
      continue;
    resolve_destination(record);
    // Starts before the target is checked, so a chunk whose count stays 0 is possible.
    begin_chunk(chunk);
    // A link holds a target of 259 bytes at most.
    if (!s.item_path[0] || strnlen(s.item_path, PATH_SIZE) >= PATH_SIZE) continue;
    // An item that is not logged still gets its shortcuts, but neither a record nor a place in the
    // count.
    HANDLE record_file = (flags & ITEM_NOT_LOGGED) ? INVALID_HANDLE_VALUE : uninstall_file;
    item_shortcuts(record, false, record_file, chunk);
    item_shortcuts(record, true, record_file, chunk);
  }
  end_chunk(chunk);
}

bool create_shortcut(const char* target, const char* entry, size_t entry_length, const char* name,
                     const char* arguments, const char* icon, int icon_index, uint32_t show,
                     HANDLE uninstall_file) {
  MenuFolder folder = parse_menu_folder(entry, entry_length);
  char sub[PATH_SIZE];
  if (folder.sub_length >= PATH_SIZE) return false;
  memcpy(sub, folder.sub, folder.sub_length);
  sub[folder.sub_length] = 0;
  // Both checks come before any folder is created, so a refused name leaves nothing on disk. The
  // name must be a single file name, hence no backslash.
  if ((folder.sub_length && !stays_inside(sub, true)) || strchr(name, '\\') ||
      !stays_inside(name, false))
    return false;
  char special[PATH_SIZE];
  if (!shortcut_base_path(special, folder.base)) return false;
  char shortcut[PATH_SIZE];
  size_t folder_length = 0;
  if (!compose_shortcut_path(shortcut, PATH_SIZE, special, sub, folder.sub_length, name,
                             &folder_length) ||
      !create_folder_path(shortcut))
    return false;
  char saved[PATH_SIZE];
  // May change the extension inside shortcut, so the log line and the record must be made after
  // it.
  if (FAILED(create_shell_link(saved, target, shortcut, arguments, icon, icon_index,
                               show_command(show)))) {
    log_line("shortcut %s: not made", shortcut);
    return false;
  }
  log_line("shortcut %s -> %s", saved[0] ? saved : shortcut, target);
  if (uninstall_file == INVALID_HANDLE_VALUE) return true;
  char saved_dir[PATH_SIZE] = "";
  if (engine_state.is_nt6) saved_folder(saved_dir, PATH_SIZE, saved, shortcut, folder_length, name);
  char made_in[PATH_SIZE];
  // folder_length counts the backslash before the file name: for "C:\Menu\Tool.lnk" it is 8, and
  // the 7 bytes "C:\Menu" are recorded as the folder.
  size_t n = folder_length ? folder_length - 1 : 0;
  memcpy(made_in, shortcut, n);
  made_in[n] = 0;
  uint8_t bytes[RECORD_BUFFER_SIZE];
  RecordBuffer b{bytes, sizeof bytes, 0, false};
  if (compose_shortcut_record(b, (uint8_t)folder.depth, made_in, saved_dir,
                              shortcut + folder_length))
    write_exact(uninstall_file, bytes, b.used);
  return true;
}
