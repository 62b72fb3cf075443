// One spelling for a path, so that folders can be compared as Windows
// finds them (pure). Windows drops the dots and spaces that end a name and
// takes "/" for "\": "C:/Users/Me/Desktop." is the desktop folder.
#pragma once

// In place: "/" becomes "\", each component loses its trailing dots and
// spaces, and the path its trailing backslashes (a drive's root is "C:").
void canonicalise_path(char* path);

// Comparisons of canonical paths, letters compared without case:
// `folder` is `path` or one of the folders above it.
bool path_at_or_above(const char* folder, const char* path);
// `path` lies somewhere below `folder`.
bool path_below(const char* path, const char* folder);
// `path` is a folder directly in `folder`.
bool path_directly_below(const char* path, const char* folder);

// A drive ("C:") or a network share ("\\server\share") as a whole.
bool volume_root(const char* path);
