#include "uninstaller/removal_basics.h"

#include <windows.h>

#include "base/message_format.h"
#include "base/restart_replace.h"
#include "orvex/uninstall_format.h"
#include "uninstaller/progress_window.h"
#include "uninstaller/shell_folders.h"
#include "uninstaller/uninstall_run.h"

using namespace orvex;

void note_removed(const char* path) {
  ++uninstall_run.report.removed;
  char line[800];
  fill_message(line, sizeof line, utext(UTEXT_REMOVED), path);
  progress_line(line);
}

void delete_file_or_schedule(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileA(path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    note_removed(path);
  } else if (replace_at_restart(nullptr, path)) {
    report_pending(&uninstall_run.report, utext(UTEXT_LEFT_IN_USE), path);
  } else {
    report_left(&uninstall_run.report, utext(UTEXT_LEFT_FAILED), path);
  }
}

void remove_folder_when_empty(const char* path) {
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || protected_folder(path)) return;
  if (RemoveDirectoryA(path)) {
    note_removed(path);
    return;
  }
  // Files that go at the restart may be all it holds; the system removes
  // a folder scheduled so only when it is empty by then.
  if (uninstall_run.report.restart) replace_at_restart(nullptr, path);
  report_left(&uninstall_run.report, utext(UTEXT_LEFT_NOT_EMPTY), path);
}
