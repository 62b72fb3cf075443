#include "app/command_line.h"

#include "base/path_ops.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_token(char c) { return c == 0 || c == ' ' || c == '/' || c == '-'; }

// A bounded text being composed; `fits` turns false when a part did not.
struct Text {
  char* out;
  unsigned size, length;
  bool fits;
};

void append(Text& t, const char* part) {
  for (; *part && t.fits; ++part) {
    if (t.length + 1 >= t.size)
      t.fits = false;
    else
      t.out[t.length++] = *part;
  }
  if (t.size) t.out[t.length < t.size ? t.length : t.size - 1] = 0;
}

const char* skip_spaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// The path of /S: up to the next space, or in double quotes up to the
// closing one. What does not fit the buffer is passed over; the buffer is
// always terminated.
const char* read_path(const char* p, char* out) {
  uint32_t n = 0;
  p = skip_spaces(p);
  bool quoted = *p == '"';
  if (quoted) ++p;
  for (; *p && (quoted ? *p != '"' : *p != ' '); ++p)
    if (n + 1 < PATH_SIZE) out[n++] = *p;
  out[n] = 0;
  if (quoted && *p == '"') ++p;
  return p;
}

const char* read_switch(char letter, const char* p, Switches& s) {
  switch (letter) {
    case 'B':
      s.resume_language_number = 0;
      if (is_digit(*p)) {
        s.resume_language_number = *p++ - '0';
        if (is_digit(*p)) s.resume_language_number = s.resume_language_number * 10 + (*p++ - '0');
      }
      break;
    case 'D':
      if (upper(p[0]) == 'E' && upper(p[1]) == 'L') s.is_temp_copy = 1;
      break;
    case 'F':
      s.register_unchanged = 1;
      break;
    case 'H':
      s.no_relaunch = 1;
      break;
    case 'N':
      s.launch_at_end = 0;
      break;
    case 'R':
      if (*p == ' ' || *p == 0) s.accept_damaged = 1;
      break;
    case 'S':
      p = read_path(p, s.source_path);
      break;
    default:
      break;  // other letters are accepted and ignored
  }
  return p;
}

}  // namespace

void parse_command_line(const char* text, Switches& switches) {
  if (!text) return;
  const char* p = skip_spaces(text);
  // A lone "/" or "-" at the end has no letter to read.
  while ((*p == '/' || *p == '-') && p[1]) {
    char letter = upper(p[1]);
    p = read_switch(letter, p + 2, switches);
    while (!ends_token(*p)) ++p;
    p = skip_spaces(p);
  }
}

bool compose_relaunch_command(char* out, unsigned size, const char* copy, const char* source) {
  Text t = {out, size, 0, true};
  append(t, "\"");
  append(t, copy);
  append(t, "\" /S\"");
  append(t, source);
  append(t, "\" /DEL");
  return t.fits;
}

bool compose_resume_command(char* out, unsigned size, const char* copy, int language_number,
                            int launch_at_end) {
  char number[12];
  char* p = number + sizeof number - 1;
  *p = 0;
  unsigned n = language_number > 0 ? (unsigned)language_number : 0;
  do *--p = (char)('0' + n % 10);
  while (n /= 10);
  Text t = {out, size, 0, true};
  append(t, "\"");
  append(t, copy);
  append(t, "\" /B");
  append(t, p);
  append(t, " /DEL");
  if (!launch_at_end) append(t, " /N");
  return t.fits;
}
