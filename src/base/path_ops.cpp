#include "base/path_ops.h"

#include <string.h>

void add_backslash(char* path, size_t size) {
  size_t n = strnlen(path, size);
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
  if (dot && strchr(dot, '\\')) dot = nullptr;
  size_t keep = dot ? (size_t)(dot - path) : length;
  size_t added = strlen(extension);
  if (keep + added >= size) return false;
  memcpy(path + keep, extension, added + 1);
  return true;
}
