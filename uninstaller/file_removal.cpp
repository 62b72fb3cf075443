// Files and folders of the chain: shared counters, components and fonts
// undone before a file goes.
#include <windows.h>

#include <string.h>

#include "base/message_format.h"
#include "base/native_view.h"
#include "orvex/uninstall_format.h"
#include "system/fonts.h"
#include "system/self_register.h"
#include "uninstaller/record_paths.h"
#include "uninstaller/removal_basics.h"
#include "uninstaller/removal_steps.h"
#include "uninstaller/shell_folders.h"
#include "uninstaller/uninstall_run.h"

using namespace orvex;

namespace {

// Lowers the file's counter; true when no program uses the file any more
// and it may go. A file without a counter stays: its users are unknown.
bool release_shared(const char* path) {
  HKEY key;
  if (open_key(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, count = 0, size = sizeof count;
  LONG read = RegQueryValueExA(key, path, nullptr, &type, (BYTE*)&count, &size);
  bool last = false;
  if (read == ERROR_SUCCESS && size == sizeof count) {
    if (count > 1) {
      --count;
      RegSetValueExA(key, path, 0, type, (const BYTE*)&count, sizeof count);
    } else {
      RegDeleteValueA(key, path);
      last = true;
    }
  }
  RegCloseKey(key);
  if (!last || uninstall_run.switches.quiet) return last;
  char question[800];
  fill_message(question, sizeof question, utext(UTEXT_REMOVE_SHARED), path);
  return ask(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Empty folders between a removed file and the uninstaller's folder were
// made by the installation; they go with it.
void remove_empty_parents(const char* path) {
  char folder[PATH_SIZE];
  size_t base = strlen(uninstall_run.base_dir);
  memcpy(folder, path, strlen(path) + 1);
  for (;;) {
    char* cut = strrchr(folder, '\\');
    if (!cut || (size_t)(cut - folder) <= base) return;
    *cut = 0;
    if (protected_folder(folder)) return;
    bool removed;
    {
      NativeFiles native(folder);  // the call alone: the report below shows a line
      removed = RemoveDirectoryA(folder) != 0;
    }
    if (!removed) return;
    note_removed(folder);
  }
}

}  // namespace

void remove_file_record(const FileRecord& record) {
  char path[PATH_SIZE];
  if (!compose_record_path(uninstall_run.base_dir, record.folder, record.name, path, sizeof path))
    return;
  // The uninstaller's own file goes last, once its first process has ended.
  if (lstrcmpiA(path, uninstall_run.original) == 0) return;
  DWORD attributes;
  {
    NativeFiles native(path);
    attributes = GetFileAttributesA(path);
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    remove_folder_when_empty(path);
  } else {
    if ((record.flags & UNINSTALL_SHARED) && !release_shared(path)) {
      report_kept(&uninstall_run.report, utext(UTEXT_LEFT_SHARED), path);
      return;
    }
    if (record.flags & UNINSTALL_UNREGISTER) self_register(path, false);
    if (record.flags & UNINSTALL_FONT) remove_font(path);
    delete_file_or_schedule(path);
  }
  if (is_relative_folder(record.folder)) remove_empty_parents(path);
}
