// Files named within an open folder. Windows NT then looks up the one name
// relative to the folder's handle instead of walking the whole path from the
// drive again; for a file in a deep folder that walk is most of what the
// create and the rename of an installed file cost. Where the native calls
// are missing (Windows 9x) or a name needs the Win32 path rules, the calls
// here decline, and the caller uses the Win32 calls on the whole path.
#pragma once
#include <windows.h>

// The folder, opened for creating and renaming files in it; null when that
// cannot be done (the caller then names files by their whole path).
HANDLE open_name_folder(const char* folder);
void close_name_folder(HANDLE* folder);

// Creates the file `name` (one component) in `folder`, new, for writing and
// renaming. INVALID_HANDLE_VALUE when it was not created; *taken tells
// whether that was because the name is in use. Any other failure, or a
// declined name, is for the Win32 call to try and report.
HANDLE create_file_in_folder(HANDLE folder, const char* name, bool* taken);

// Gives the open file, made by create_file_in_folder, the name `name` in
// `folder`. Never replaces anything: false when the name is taken, or the
// rename failed for another reason or was declined.
bool rename_in_folder(HANDLE file, HANDLE folder, const char* name);
