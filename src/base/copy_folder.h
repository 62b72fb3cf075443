// Where a program of ours puts a temporary copy of itself that it then
// starts (or leaves for the next start of Windows). An elevated process
// puts it in a new folder of its own below the temporary folder, with a
// random name and an access list that admits only administrators and
// SYSTEM, so that no program of the user can swap the copy for its own.
// Otherwise the copy lies in the temporary folder itself, as before. The
// copy is started while a handle that denies writing, renaming and
// deleting holds it, after its bytes were read back through that handle.
#pragma once
#include <windows.h>
#include <stdint.h>

// Creates the copy's file, empty, for writing without sharing: named by
// `pattern` (with one %d) and the first number from 1 to 998 whose name is
// free, in the protected folder when the process is elevated and can make
// one, else in the temporary folder; its path goes to `path` (PATH_SIZE
// bytes). INVALID_HANDLE_VALUE when no name could be created.
HANDLE create_temp_copy_file(char* path, const char* pattern);

// The same in `folder` (with its trailing backslash), whatever the
// process's rights.
HANDLE create_numbered_file(const char* folder, const char* pattern, char* path);

// The temporary folder with its trailing backslash, in `out` (PATH_SIZE
// bytes); false when there is none or it leaves no room for a copy's name.
bool temp_folder(char* out);

// Reopens the written copy for reading, sharing reads only (a program
// started from it may still open its own image), and checks that it holds
// exactly the `length` bytes of `expected`. INVALID_HANDLE_VALUE when it
// does not: the copy was changed after it was written.
HANDLE hold_copy(const char* path, const void* expected, uint32_t length);

// Deletes the copy at `path` and, when it lies in a protected folder, the
// folder: now when `now`, else at the next restart (a running copy).
void remove_copy(const char* path, bool now);
