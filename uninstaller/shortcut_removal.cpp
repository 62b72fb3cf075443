// Shortcuts of the chain, and the menu folders made for them.
#include <windows.h>

#include <string.h>

#include "uninstaller/record_paths.h"
#include "uninstaller/removal_basics.h"
#include "uninstaller/removal_steps.h"
#include "uninstaller/shell_folders.h"
#include "uninstaller/uninstall_run.h"

namespace {

// The shortcut, then its folder and the ones above it, `depth` + 1 levels
// at most, while they are empty, below the Start menu or desktop folder
// they are in and not the shell's own: a record never takes a folder
// elsewhere, however deep it claims to be.
void remove_shortcut_in(ChainText folder_text, ChainText name, uint8_t depth) {
  char path[PATH_SIZE], folder[PATH_SIZE];
  if (!compose_record_path(uninstall_run.base_dir, folder_text, name, path, sizeof path) ||
      !compose_record_folder(uninstall_run.base_dir, folder_text, folder, sizeof folder))
    return;
  delete_file_or_schedule(path);
  for (int level = 0; level <= depth; ++level) {
    if (!inside_shortcut_base(folder) || protected_folder(folder) || !RemoveDirectoryA(folder))
      return;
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
  if (record.saved_folder.length)
    remove_shortcut_in(record.saved_folder, record.name, record.depth);
}
