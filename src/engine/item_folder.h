// The destination folder of the item being installed, and its temporary
// file. Consecutive items usually share a folder: one that this
// installation has made already is not walked again, and stays open so that
// its files are named within it (base/files_in_folder.h); where it cannot
// be used so, files are named by their whole path.
#pragma once
#include <windows.h>

// Makes the folders of item_path's destination (a missing folder shows in
// the next step) and keeps the last one open.
void make_item_folders();

// A free temporary name beside item_path, in scratch_path, and the new file
// of that name, open for writing. INVALID_HANDLE_VALUE with result_code set
// (and scratch_path empty) when none could be created.
HANDLE create_temp_file();

// Renames the open temporary file to item_path when nothing is there. False
// leaves it to the Win32 calls on the whole path (the name is taken, or the
// file was not made within the folder).
bool rename_temp_file(HANDLE temp);

// Lets go of the folder the item loop last wrote into. Once the loop is
// over: abort_installation and finish_installation call it.
void release_item_folder();
