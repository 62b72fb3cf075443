#include "uninstaller/removal_basics.h"

#include <windows.h>

#include "base/message_format.h"
#include "base/native_view.h"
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

namespace {

// The file calls alone: a 64-bit product's file below the native system
// folder is reached without the redirection, and nothing else happens
// meanwhile. False when there was no file.
bool delete_file(const char* path, bool* deleted) {
  NativeFiles native(path);
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  *deleted = DeleteFileA(path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
  return true;
}

// 1 removed, 0 not removed (not empty, say), -1 nothing there.
int remove_folder(const char* path) {
  NativeFiles native(path);
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return -1;
  return RemoveDirectoryA(path) ? 1 : 0;
}

}  // namespace

void delete_file_or_schedule(const char* path) {
  bool deleted = false;
  if (!delete_file(path, &deleted)) return;
  if (deleted) {
    note_removed(path);
  } else if (replace_at_restart(nullptr, path)) {
    report_pending(&uninstall_run.report, utext(UTEXT_LEFT_IN_USE), path);
  } else {
    report_left(&uninstall_run.report, utext(UTEXT_LEFT_FAILED), path);
  }
}

void remove_folder_when_empty(const char* path) {
  if (protected_folder(path)) return;
  int removed = remove_folder(path);
  if (removed < 0) return;
  if (removed) {
    note_removed(path);
    return;
  }
  // Files that go at the restart may be all it holds; the system removes
  // a folder scheduled so only when it is empty by then.
  if (uninstall_run.report.restart) replace_at_restart(nullptr, path);
  report_left(&uninstall_run.report, utext(UTEXT_LEFT_NOT_EMPTY), path);
}
