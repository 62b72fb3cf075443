/*
 * Adds or drops a path's final backslash in place.
 */
#include "package/path_ops.h"

#include <string.h>

void add_backslash(char* path, size_t size) {
  size_t n = strnlen(path, size);
  if (n > 0 && n + 2 <= size && path[n - 1] != '\\') {
    path[n] = '\\';
    path[n + 1] = 0;
  }
}

void strip_backslash(char* path) {
  size_t n = strlen(path);
  if (n > 3 && path[n - 1] == '\\') path[n - 1] = 0;
}
