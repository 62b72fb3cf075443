// Where an item goes: its full destination path, and whether a file there is
// in use.
#pragma once
#include <stdint.h>

#include "package/item_list.h"

// Writes the item's destination into item_path; true when the kind asks
// for the in-use test (DEST_SHARED, DEST_FONTS) and the file is in use.
// A destination that does not fit item_path, or a folder that does not fit
// 260 bytes, is refused rather than cut; so is a name that would lead out of
// its folder (see stays_inside) and a custom folder that is not absolute:
// item_path is left empty, `destination_refused` is set and
// `refused_destination` holds the start of the path. Callers that only read
// the path pass over such an item; the installation fails with it.
bool resolve_destination(ItemRecord record);

// True when an existing file cannot be opened for writing. A read-only file
// is made writable for the test and read-only again afterwards.
bool file_in_use(const char* path);
