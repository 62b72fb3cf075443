// Shortcuts of the chain, and the menu folders made for them.
#include <windows.h>

#include <shlobj.h>
#include <string.h>

#include "base/path_variables.h"
#include "uninstaller/record_paths.h"
#include "uninstaller/removal_basics.h"
#include "uninstaller/removal_steps.h"
#include "uninstaller/uninstall_run.h"

namespace {

// The shell's own folders that shortcuts are made in: never removed, even
// when empty.
bool shell_folder(const char* folder) {
  static const int FOLDERS[] = {CSIDL_PROGRAMS,        CSIDL_STARTMENU,        CSIDL_STARTUP,
                                CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_PROGRAMS,  CSIDL_COMMON_STARTMENU,
                                CSIDL_COMMON_STARTUP,   CSIDL_COMMON_DESKTOPDIRECTORY};
  char path[PATH_SIZE];
  for (int csidl : FOLDERS) {
    if (!special_folder_path(path, csidl)) continue;
    strip_backslash(path);
    if (lstrcmpiA(path, folder) == 0) return true;
  }
  return false;
}

// The shortcut, then its folder and the ones above it, `depth` + 1 levels
// at most, while they are empty and not the shell's own.
void remove_shortcut_in(ChainText folder_text, ChainText name, uint8_t depth) {
  char path[PATH_SIZE], folder[PATH_SIZE];
  if (!compose_record_path(uninstall_run.base_dir, folder_text, name, path, sizeof path) ||
      !compose_record_folder(uninstall_run.base_dir, folder_text, folder, sizeof folder))
    return;
  delete_file_or_schedule(path);
  for (int level = 0; level <= depth; ++level) {
    if (strlen(folder) <= 3 || shell_folder(folder) || !RemoveDirectoryA(folder)) return;
    note_removed(folder);
    char* cut = strrchr(folder, '\\');
    if (!cut) return;
    *cut = 0;
  }
}

}  // namespace

void remove_shortcut_record(const ShortcutRecord& record) {
  remove_shortcut_in(record.folder, record.name, record.depth);
  // Where the shell saved it under another path (Windows Vista and later).
  if (record.saved_folder.length) remove_shortcut_in(record.saved_folder, record.name, record.depth);
}
