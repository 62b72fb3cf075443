// Names the installation derives from paths (pure): temporary names beside a
// destination, and the short form of a path shown on the installation page.
#pragma once
#include <stddef.h>

// Extension of the temporary file beside a destination; its last letter is
// raised while the name is taken.
constexpr const char* TEMP_SUFFIX = ".$$A";

// Raises the last letter of a temporary name (.$$A to .$$B and so on).
// False when it is already Z: the names are used up.
bool next_temp_name(char* path);

// True when `name`, appended to a folder, names a place inside that folder:
// it does not start at a root ("\" or "/", both separators on Windows), no
// component holds a drive or a stream (":"), and no component is made of
// dots and spaces alone but "." (Windows reads ".." and such names as the
// parent, or as nothing). Unless the item is a folder, the last component
// must name a file: not empty, not ".".
bool stays_inside(const char* name, bool folder);

// True for a drive path ("C:\...") or a UNC path ("\\server\share...").
bool is_absolute_path(const char* path);

// Where the folders to create begin: after the server and share of a UNC
// path, after the root of a drive path, else after the first backslash.
size_t folder_walk_start(const char* path);

// Shortens `text` in place to a head ending after a backslash, "..." and the
// tail from the last backslash on, when it is longer than `maximum`.
void shorten_path(char* text, size_t maximum);
