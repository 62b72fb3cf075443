#include "uninstaller/removal_basics.h"

#include <windows.h>

#include <shlobj.h>
#include <string.h>

#include "base/message_format.h"
#include "base/path_variables.h"
#include "base/restart_replace.h"
#include "orvex/uninstall_format.h"
#include "uninstaller/progress_window.h"
#include "uninstaller/uninstall_run.h"

using namespace orvex;

namespace {

constexpr int SYSTEM_FOLDERS = 18;
char system_folders[SYSTEM_FOLDERS][PATH_SIZE];
int system_folder_count = -1;

// Looked up once: a removal asks for every folder it tries.
void find_system_folders() {
  static const int FOLDERS[SYSTEM_FOLDERS - 1] = {CSIDL_WINDOWS,
                                                  CSIDL_SYSTEM,
                                                  CSIDL_PROGRAM_FILES,
                                                  CSIDL_PROGRAM_FILES_COMMON,
                                                  CSIDL_PROFILE,
                                                  CSIDL_PERSONAL,
                                                  CSIDL_APPDATA,
                                                  CSIDL_LOCAL_APPDATA,
                                                  CSIDL_FONTS,
                                                  CSIDL_PROGRAMS,
                                                  CSIDL_STARTMENU,
                                                  CSIDL_STARTUP,
                                                  CSIDL_DESKTOPDIRECTORY,
                                                  CSIDL_COMMON_PROGRAMS,
                                                  CSIDL_COMMON_STARTMENU,
                                                  CSIDL_COMMON_STARTUP,
                                                  CSIDL_COMMON_DESKTOPDIRECTORY};
  system_folder_count = 0;
  for (int csidl : FOLDERS)
    if (special_folder_path(system_folders[system_folder_count], csidl))
      strip_backslash(system_folders[system_folder_count++]);
  DWORD n = GetTempPathA(PATH_SIZE, system_folders[system_folder_count]);
  if (n > 0 && n < PATH_SIZE) strip_backslash(system_folders[system_folder_count++]);
}

}  // namespace

bool system_folder(const char* path) {
  if (strlen(path) <= 3) return true;
  if (system_folder_count < 0) find_system_folders();
  for (int i = 0; i < system_folder_count; ++i)
    if (lstrcmpiA(system_folders[i], path) == 0) return true;
  return false;
}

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
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || system_folder(path)) return;
  if (RemoveDirectoryA(path)) {
    note_removed(path);
    return;
  }
  // Files that go at the restart may be all it holds; the system removes
  // a folder scheduled so only when it is empty by then.
  if (uninstall_run.report.restart) replace_at_restart(nullptr, path);
  report_left(&uninstall_run.report, utext(UTEXT_LEFT_NOT_EMPTY), path);
}
