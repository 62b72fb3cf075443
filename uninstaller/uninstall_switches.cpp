/*
 * Steps over the program's name, then reads switches one by one until the line ends. The first
 * thing it cannot read stops it with false, and the switches read before that stay set in the
 * result.
 */
#include "uninstaller/uninstall_switches.h"

#include <string.h>

namespace {

const char* skip_spaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

bool same_ignoring_case(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool ends_word(char c) { return c == 0 || c == ' ' || c == '\t'; }

// The program's name: quoted; or unquoted, as Windows runs an entry
// written without quotes, the program's own path when the line starts
// with it, else up to the first space before a switch or the end.
const char* skip_program(const char* p, const char* own_path) {
  p = skip_spaces(p);
  if (*p == '"') {
    const char* q = strchr(p + 1, '"');
    return q ? q + 1 : p + strlen(p);
  }
  size_t own = own_path ? strlen(own_path) : 0;
  // The word must end here too, or a longer name that merely begins with the own path would match.
  if (own && same_ignoring_case(p, own_path, own) && ends_word(p[own])) return p + own;
  const char* q = p;
  while (!ends_word(*q)) ++q;
  for (;;) {
    const char* next = skip_spaces(q);
    if (!*next || *next == '/' || *next == '-') return q;
    for (q = next; !ends_word(*q); ++q) {
    }
  }
}

bool read_number(const char** p, uint32_t* out) {
  const char* s = *p;
  uint32_t v = 0;
  if (*s < '0' || *s > '9') return false;
  while (*s >= '0' && *s <= '9') {
    // The bound is 429496728, so one more digit gives at most 4294967289 and cannot wrap.
    if (v > (0xFFFFFFFFu - 9) / 10) return false;
    v = v * 10 + (uint32_t)(*s++ - '0');
  }
  *out = v;
  *p = s;
  return true;
}

}  // namespace

bool parse_switches(const char* command_line, const char* own_path, UninstallSwitches* out) {
  memset(out, 0, sizeof *out);
  const char* p = skip_spaces(skip_program(command_line, own_path));
  while (*p) {
    if ((*p != '/' && *p != '-') || !p[1]) return false;
    // Clearing this bit makes a small letter a capital: q, 0x71, becomes Q, 0x51.
    char c = p[1] & ~0x20;
    p += 2;
    bool ok = true;
    if (c == 'Q')
      out->quiet = true;
    else if (c == 'W')
      ok = read_number(&p, &out->wait_handle);
    else if (c == 'R')
      ok = read_number(&p, &out->result_pipe);
    else if (c == 'H')
      ok = out->copy = read_number(&p, &out->handover);
    else
      ok = false;
    // A switch must end at a blank or the end of the line, so /Qx and /Q/W5 are refused.
    if (!ok || (*p && *p != ' ' && *p != '\t')) return false;
    p = skip_spaces(p);
  }
  return true;
}
