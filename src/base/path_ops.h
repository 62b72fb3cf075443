// Path buffers and the backslash rules of paths (pure).
#pragma once

#include <stddef.h>
#include <stdint.h>

// Paths live in fixed buffers of this size; an item's destination in one of
// ITEM_PATH_SIZE.
constexpr uint32_t PATH_SIZE = 260;
constexpr uint32_t ITEM_PATH_SIZE = 520;

// Appends "\" to a non-empty path that does not end with one, when the
// buffer of `size` bytes has room for it.
void add_backslash(char* path, size_t size);

// Copies `text` into a buffer of `size` bytes when it fits whole; false,
// with nothing written, when it does not (a cut path would name another
// place).
bool copy_whole(char* out, size_t size, const char* text);

// Removes a final "\" when the path is longer than 3 characters, so that a
// drive root such as "C:\" keeps its backslash.
void strip_backslash(char* path);

// Replaces the extension of the last path component by `extension`, or
// appends it when that component has none. False, with the path unchanged,
// when the result does not fit `size` bytes.
bool replace_extension(char* path, size_t size, const char* extension);

// True when `name`, one path component, means the same file to the native
// calls of Windows NT as to the path rules of the Win32 calls: not empty,
// no separator, wildcard or control character, no final dot or space
// (which the Win32 rules drop) and no device name such as "CON" or
// "lpt1.txt" (which they turn into the device). Bytes from 0x80 on are left
// to the caller, which knows the code page.
bool plain_file_name(const char* name);

// True when the text of `path` can name a file on a disk: not a path of
// the device space ("\\.\", "\\?\") and a last component that
// plain_file_name takes (no device name such as "NUL" or "com1.txt").
// Whether it is one, Windows tells once the file is open.
bool names_disk_file(const char* path);

// A character no Windows file name holds: a control character or one of
// \ / : * ? " < > |.
bool forbidden_in_name(char c);
