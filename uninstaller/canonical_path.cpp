/*
 * Brings paths to one spelling and compares them as text, without touching the disk. The
 * comparisons rest on one prefix test and expect paths that have been through canonicalise_path,
 * since they recognise only backslashes and fold only the letters a to z.
 */
#include "uninstaller/canonical_path.h"

#include <string.h>

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// Length of the part of `path` that spells `folder`, or 0 when it does not
// begin with it as a whole path component.
size_t prefix_length(const char* folder, const char* path) {
  size_t n = strlen(folder);
  if (n == 0) return 0;
  for (size_t i = 0; i < n; ++i)
    if (folded(folder[i]) != folded(path[i])) return 0;
  return path[n] == 0 || path[n] == '\\' ? n : 0;
}

}  // namespace

void canonicalise_path(char* path) {
  // Writing never overtakes reading, so one buffer serves both; component marks where trimming
  // must stop.
  size_t out = 0, component = 0;
  for (size_t in = 0;; ++in) {
    char c = path[in] == '/' ? '\\' : path[in];
    if (c == '\\' || c == 0) {
      while (out > component && (path[out - 1] == '.' || path[out - 1] == ' ')) --out;
      if (c == 0) break;
      path[out++] = '\\';
      component = out;
    } else {
      path[out++] = c;
    }
  }
  while (out > 0 && path[out - 1] == '\\' && (out < 2 || path[out - 2] != '\\')) --out;
  path[out] = 0;
}

bool path_at_or_above(const char* folder, const char* path) {
  return prefix_length(folder, path) != 0;
}

bool path_below(const char* path, const char* folder) {
  size_t n = prefix_length(folder, path);
  return n != 0 && path[n] == '\\' && path[n + 1] != 0;
}

bool path_directly_below(const char* path, const char* folder) {
  return path_below(path, folder) && !strchr(path + strlen(folder) + 1, '\\');
}

bool volume_root(const char* path) {
  if (path[0] == '\\' && path[1] == '\\') {
    const char* server_end = strchr(path + 2, '\\');
    return !server_end || !strchr(server_end + 1, '\\');
  }
  return strlen(path) <= 2;
}
