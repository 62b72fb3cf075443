/*
 * Builds a table of shell folders on the first question and answers both questions from it. Table
 * entries and asked paths go through the same conversion, so plain text comparison is enough. When
 * a path cannot be converted, each answer is the one that keeps the folder.
 */
#include "uninstaller/shell_folders.h"

#include <windows.h>

#include <shlobj.h>

#include "base/path_ops.h"
#include "base/path_variables.h"
#include "uninstaller/canonical_path.h"

namespace {

constexpr int CSIDL_COUNT = 0x40;
// One slot for each possible call of add, which therefore checks no bound.
constexpr int ROOM = CSIDL_COUNT + 1;  // and the temporary folder

typedef DWORD(WINAPI* LongPathCall)(LPCSTR, LPSTR, DWORD);

struct ShellFolders {
  bool found;
  int count;
  char paths[ROOM][PATH_SIZE];
  bool shortcut_base[ROOM];
  char profile[PATH_SIZE];
  LongPathCall long_path;  // not before Windows 98 and 2000
};
ShellFolders shell;

bool shortcut_csidl(int csidl) {
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_PROGRAMS:
    case CSIDL_STARTUP:
    case CSIDL_STARTMENU:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS:
    case CSIDL_COMMON_STARTUP:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
      return true;
    default:
      return false;
  }
}

// The one spelling compared: full, long names where Windows knows them,
// canonical, upper case.
bool compared_form(const char* path, char* out) {
  char full[PATH_SIZE];
  DWORD n = GetFullPathNameA(path, PATH_SIZE, full, nullptr);
  if (n == 0 || n >= PATH_SIZE) return false;
  DWORD m = shell.long_path ? shell.long_path(full, out, PATH_SIZE) : 0;
  // The long-name call also fails for a path that does not exist, or returns the size it needs
  // when the buffer is short; the full path then serves as it is.
  if (m == 0 || m >= PATH_SIZE) lstrcpynA(out, full, PATH_SIZE);
  canonicalise_path(out);
  CharUpperA(out);
  return true;
}

// A folder that cannot be converted takes no slot: count moves on only after success, and the next
// call overwrites the entry.
void add(const char* path, bool shortcut_base) {
  if (compared_form(path, shell.paths[shell.count]))
    shell.shortcut_base[shell.count++] = shortcut_base;
}

// Looked up once: a removal asks for every folder it tries.
void find_shell_folders() {
  if (shell.found) return;
  shell.found = true;
  // Looked up at run time, since a direct import would keep the program from starting on a Windows
  // without it.
  shell.long_path =
      (LongPathCall)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetLongPathNameA");
  char path[PATH_SIZE];
  for (int csidl = 0; csidl < CSIDL_COUNT; ++csidl)
    if (special_folder_path(path, csidl)) add(path, shortcut_csidl(csidl));
  DWORD n = GetTempPathA(PATH_SIZE, path);
  if (n > 0 && n < PATH_SIZE) add(path, false);
  // An empty profile switches off the check for folders directly below it.
  if (!special_folder_path(path, CSIDL_PROFILE) || !compared_form(path, shell.profile))
    shell.profile[0] = 0;
}

}  // namespace

bool protected_folder(const char* path) {
  find_shell_folders();
  char p[PATH_SIZE];
  if (!compared_form(path, p) || volume_root(p)) return true;
  // With the profile C:\USERS\ME this keeps C:\USERS\ME\DOWNLOADS, but not a folder one level
  // deeper.
  if (shell.profile[0] && path_directly_below(p, shell.profile)) return true;
  // The asked folder is the first argument: C:\WINDOWS is kept because a listed folder may lie
  // below it.
  for (int i = 0; i < shell.count; ++i)
    if (path_at_or_above(p, shell.paths[i])) return true;
  return false;
}

bool inside_shortcut_base(const char* path) {
  find_shell_folders();
  char p[PATH_SIZE];
  if (!compared_form(path, p)) return false;
  for (int i = 0; i < shell.count; ++i)
    if (shell.shortcut_base[i] && path_below(p, shell.paths[i])) return true;
  return false;
}
