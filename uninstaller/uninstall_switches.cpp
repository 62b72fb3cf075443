#include "uninstaller/uninstall_switches.h"

#include <string.h>

namespace {

const char* skip_spaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The program's name, quoted or up to the first space.
const char* skip_program(const char* p) {
  p = skip_spaces(p);
  if (*p == '"') {
    const char* q = strchr(p + 1, '"');
    return q ? q + 1 : p + strlen(p);
  }
  while (*p && *p != ' ' && *p != '\t') ++p;
  return p;
}

bool read_number(const char** p, uint32_t* out) {
  const char* s = *p;
  uint32_t v = 0;
  if (*s < '0' || *s > '9') return false;
  while (*s >= '0' && *s <= '9') {
    if (v > (0xFFFFFFFFu - 9) / 10) return false;
    v = v * 10 + (uint32_t)(*s++ - '0');
  }
  *out = v;
  *p = s;
  return true;
}

bool read_path(const char** p, char* out) {
  const char* s = *p;
  if (*s != '"') return false;
  const char* end = strchr(s + 1, '"');
  if (!end || end == s + 1 || (uint32_t)(end - s - 1) >= PATH_SIZE) return false;
  memcpy(out, s + 1, end - s - 1);
  out[end - s - 1] = 0;
  *p = end + 1;
  return true;
}

}  // namespace

bool parse_switches(const char* command_line, UninstallSwitches* out) {
  memset(out, 0, sizeof *out);
  const char* p = skip_spaces(skip_program(command_line));
  while (*p) {
    if ((*p != '/' && *p != '-') || !p[1]) return false;
    char c = p[1] & ~0x20;
    p += 2;
    bool ok = true;
    if (c == 'Q')
      out->quiet = true;
    else if (c == 'W')
      ok = read_number(&p, &out->wait_handle);
    else if (c == 'R')
      ok = read_number(&p, &out->result_pipe);
    else if (c == 'O')
      ok = out->copy = read_path(&p, out->original);
    else
      ok = false;
    if (!ok || (*p && *p != ' ' && *p != '\t')) return false;
    p = skip_spaces(p);
  }
  return true;
}
