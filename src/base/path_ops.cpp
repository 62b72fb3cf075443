/*
 * Edits path texts in place and judges by their characters alone whether names can be files,
 * without asking the system. The functions that can lengthen or copy a text take the buffer size
 * and write nothing when the result does not fit. For the checks, names_disk_file rules out device
 * paths and passes the last component to plain_file_name, which combines the forbidden characters,
 * the final character and the device names.
 */
#include "base/path_ops.h"

#include <string.h>

void add_backslash(char* path, size_t size) {
  size_t n = strnlen(path, size);
  // n + 2 counts the new backslash and the terminator: a buffer of 260 takes a path of up to 258
  // characters.
  if (n > 0 && n + 2 <= size && path[n - 1] != '\\') {
    path[n] = '\\';
    path[n + 1] = 0;
  }
}

bool copy_whole(char* out, size_t size, const char* text) {
  size_t n = strnlen(text, size);
  if (n >= size) return false;
  memcpy(out, text, n + 1);
  return true;
}

void strip_backslash(char* path) {
  size_t n = strlen(path);
  if (n > 3 && path[n - 1] == '\\') path[n - 1] = 0;
}

bool replace_extension(char* path, size_t size, const char* extension) {
  size_t length = strnlen(path, size);
  if (length >= size) return false;
  char* dot = strrchr(path, '.');
  // A backslash after the last dot means the dot belongs to a folder: "C:\a.b\file" has no
  // extension.
  if (dot && strchr(dot, '\\')) dot = nullptr;
  size_t keep = dot ? (size_t)(dot - path) : length;
  size_t added = strlen(extension);
  if (keep + added >= size) return false;
  memcpy(path + keep, extension, added + 1);
  return true;
}

namespace {

bool same_letters(const char* text, size_t length, const char* upper) {
  if (strlen(upper) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The Win32 rules make a device of these names, whatever extension follows.
bool device_name(const char* name) {
  // Only the part before the first dot or colon counts, without its trailing spaces: "con .txt" is
  // compared as "con".
  size_t base = strcspn(name, ".:");
  while (base > 0 && name[base - 1] == ' ') --base;
  static const char* const devices[] = {"AUX", "CON", "NUL", "PRN", "CLOCK$", "CONIN$", "CONOUT$"};
  for (const char* device : devices)
    if (same_letters(name, base, device)) return true;
  return base == 4 && (same_letters(name, 3, "COM") || same_letters(name, 3, "LPT")) &&
         name[3] >= '0' && name[3] <= '9';
}

}  // namespace

bool plain_file_name(const char* name) {
  size_t length = strlen(name);
  if (length == 0 || name[length - 1] == '.' || name[length - 1] == ' ') return false;
  for (size_t i = 0; i < length; ++i)
    if (forbidden_in_name(name[i])) return false;
  return !device_name(name);
}

bool names_disk_file(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  // Each test runs only if the one before it held, so a short path is not read beyond its
  // terminator.
  bool device_space = separator(path[0]) && separator(path[1]) &&
                      (path[2] == '.' || path[2] == '?') && separator(path[3]);
  return !device_space && plain_file_name(name);
}

bool forbidden_in_name(char c) {
  // The cast keeps bytes from 0x80 on from turning negative and passing as control characters. The
  // terminator, which strchr would also find, is already caught by the first test.
  return (unsigned char)c < 32 || strchr("\\/:*?\"<>|", c) != nullptr;
}
