/*
 * Judges and edits paths as plain strings, without touching the disk or shared state. The
 * functions that change a path work in the caller's buffer and never lengthen it. The UNC and
 * drive root tests decide both whether a path is absolute and where folder creation begins.
 */
#include "engine/install_paths.h"

#include <string.h>

bool next_temp_name(char* path) {
  size_t length = strlen(path);
  if (length == 0 || path[length - 1] >= 'Z') return false;
  path[length - 1]++;
  return true;
}

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A component of dots and spaces alone; "." is the one that stays put.
bool only_dots_and_spaces(const char* start, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (start[i] != '.' && start[i] != ' ') return false;
  // An empty component answers false, so doubled separators pass and an empty last one is left to
  // the caller's final test.
  return length > 0;
}

bool is_drive_root(const char* p) {
  char letter = (char)(p[0] | 0x20);
  return letter >= 'a' && letter <= 'z' && p[1] == ':' && p[2] == '\\';
}

bool is_unc(const char* p) { return p[0] == '\\' && p[1] == '\\'; }

}  // namespace

bool stays_inside(const char* name, bool folder) {
  if (is_separator(name[0])) return false;
  const char* start = name;
  for (;;) {
    const char* end = start;
    while (*end && !is_separator(*end)) ++end;
    size_t length = (size_t)(end - start);
    if (memchr(start, ':', length)) return false;
    bool current = length == 1 && start[0] == '.';
    if (!current && only_dots_and_spaces(start, length)) return false;
    if (!*end) return folder || (length > 0 && !current);
    start = end + 1;
  }
}

bool is_absolute_path(const char* path) { return is_unc(path) || is_drive_root(path); }

size_t folder_walk_start(const char* p) {
  if (is_unc(p)) {
    const char* server_end = strchr(p + 2, '\\');
    const char* share_end = server_end ? strchr(server_end + 1, '\\') : nullptr;
    // \\srv\share\a gives 12, the index of a; with no backslash after the share, the whole length.
    return share_end ? (size_t)(share_end + 1 - p) : strlen(p);
  }
  if (is_drive_root(p)) return 3;
  const char* first = strchr(p, '\\');
  return first ? (size_t)(first + 1 - p) : 0;
}

void shorten_path(char* text, size_t maximum) {
  size_t length = strlen(text);
  char* first = strchr(text, '\\');
  char* last = strrchr(text, '\\');
  if (length <= maximum || !first || first == last || last - first - 1 < 4) return;
  size_t tail = length - (size_t)(last - text);
  char* head_end = first + 1;
  for (;;) {
    char* next = strchr(head_end, '\\');
    if (!next || next > last - 4) break;
    if ((size_t)(next + 1 - text) + tail >= maximum) break;
    head_end = next + 1;
  }
  // The middle that goes is at least three characters, so this never grows.
  memcpy(head_end, "...", 3);
  // Source and target can overlap, hence memmove; the extra byte is the terminating null.
  memmove(head_end + 3, last, tail + 1);
}
