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

// The path of /S, /T and /L: up to the next space, or in double quotes up
// to the closing one. What does not fit the buffer is passed over; the
// buffer is always terminated. `*whole` tells whether it all fitted.
const char* read_path(const char* p, char* out, bool* whole = nullptr) {
  uint32_t n = 0;
  bool fitted = true;
  p = skip_spaces(p);
  bool quoted = *p == '"';
  if (quoted) ++p;
  for (; *p && (quoted ? *p != '"' : *p != ' '); ++p) {
    if (n + 1 < PATH_SIZE)
      out[n++] = *p;
    else
      fitted = false;
  }
  out[n] = 0;
  if (quoted && *p == '"') ++p;
  if (whole) *whole = fitted;
  return p;
}

// /T and /L: a path cut short would name another place, so one that does
// not fit is dropped (an empty folder is invalid, an empty log unopenable).
const char* read_whole_path(const char* p, char* out, int* given) {
  bool whole = false;
  p = read_path(p, out, &whole);
  if (!whole) out[0] = 0;
  *given = 1;
  return p;
}

// /I: the number, directly or after spaces; -1 unless it is 1 to 99.
const char* read_language(const char* p, int* number) {
  p = skip_spaces(p);
  int n = 0, digits = 0;
  for (; is_digit(*p); ++p, ++digits)
    if (n < 1000) n = n * 10 + (*p - '0');
  *number = digits && n >= 1 && n <= 99 ? n : -1;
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
    case 'Q':
      s.silent_mode = SILENT_QUIET;
      break;
    case 'P':
      s.silent_mode = SILENT_PROGRESS;
      break;
    case 'T':
      p = read_whole_path(p, s.target_dir, &s.target_given);
      break;
    case 'L':
      p = read_whole_path(p, s.log_path, &s.log_given);
      break;
    case 'I':
      p = read_language(p, &s.start_language_number);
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

namespace {

// The decimal digits of n (0 and up) in `room`, ending at its last byte.
const char* decimal(char (&room)[12], int value) {
  char* p = room + sizeof room - 1;
  *p = 0;
  unsigned n = value > 0 ? (unsigned)value : 0;
  do *--p = (char)('0' + n % 10);
  while (n /= 10);
  return p;
}

void append_quoted(Text& t, const char* letter, const char* path) {
  append(t, letter);
  append(t, "\"");
  append(t, path);
  append(t, "\"");
}

// What a copy keeps of a silent run: the mode and the log, and for a copy
// that installs the folder and the language.
void append_silent_switches(Text& t, const Switches& s, bool installs) {
  if (s.silent_mode) append(t, s.silent_mode == SILENT_PROGRESS ? " /P" : " /Q");
  if (installs && s.target_given) append_quoted(t, " /T", s.target_dir);
  if (installs && s.start_language_number) {
    char room[12];
    append(t, " /I");
    // A number that names no language stays one in the copy.
    if (s.start_language_number > 0) append(t, decimal(room, s.start_language_number));
  }
  if (s.log_given) append_quoted(t, " /L", s.log_path);
}

}  // namespace

bool compose_relaunch_command(char* out, unsigned size, const char* copy, const char* source,
                              const Switches& inherited) {
  Text t = {out, size, 0, true};
  append(t, "\"");
  append(t, copy);
  append(t, "\" /S\"");
  append(t, source);
  append(t, "\" /DEL");
  append_silent_switches(t, inherited, true);
  return t.fits;
}

bool compose_resume_command(char* out, unsigned size, const char* copy, int language_number,
                            const Switches& inherited) {
  char room[12];
  Text t = {out, size, 0, true};
  append(t, "\"");
  append(t, copy);
  append(t, "\" /B");
  append(t, decimal(room, language_number));
  append(t, " /DEL");
  if (!inherited.launch_at_end) append(t, " /N");
  append_silent_switches(t, inherited, false);
  return t.fits;
}
