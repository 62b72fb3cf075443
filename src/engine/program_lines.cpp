/*
 * Builds command texts in the caller's buffer and takes paths apart by character tests alone. The
 * composing functions share one pattern: a Line over the buffer, add calls that need no check of
 * their own because a failure is remembered, and done, whose answer covers them all.
 */
#include "engine/program_lines.h"

#include <string.h>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Only the text is lowered, so the prefix must be given in lower case. A text shorter than the
// prefix fails at its terminator.
bool starts_with_nocase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (lower(*text) != *prefix) return false;
  return true;
}

// Appends pieces to a bounded buffer; once one does not fit, the whole text
// is void.
struct Line {
  char* out;
  size_t size;
  size_t used;
  bool fits;

  Line(char* o, size_t s) : out(o), size(s), used(0), fits(s > 0) {
    if (fits) out[0] = 0;
  }
  void add(const char* text, size_t n) {
    if (!fits) return;
    // One byte stays free for the terminator: with size 4 and nothing used, 3 characters fit and 4
    // do not. Since used stays below size, the subtraction cannot wrap.
    if (n >= size - used) {
      fits = false;
      return;
    }
    memcpy(out + used, text, n);
    used += n;
    out[used] = 0;
  }
  void add(const char* text) { add(text, strlen(text)); }
  bool done() {
    if (!fits && size > 0) out[0] = 0;
    return fits;
  }
};

bool has_text(const char* text) { return text && *text; }

}  // namespace

bool compose_command_line(char* out, size_t size, const char* program, const char* parameters) {
  Line line(out, size);
  line.add("\"");
  line.add(program);
  line.add("\"");
  if (has_text(parameters)) {
    line.add(" ");
    line.add(parameters);
  }
  return line.done();
}

bool is_msi_package(const char* path) {
  size_t n = strlen(path);
  // The length test comes first, as path + n - 4 would otherwise point before the text.
  return n > 3 && starts_with_nocase(path + n - 4, ".msi");
}

bool compose_msi_parameters(char* out, size_t size, const char* package, const char* parameters) {
  Line line(out, size);
  line.add("/i \"");
  line.add(package);
  line.add("\"");
  if (has_text(parameters)) {
    line.add(" ");
    line.add(parameters);
  }
  return line.done();
}

const char* document_extension(const char* path) {
  const char* name = strrchr(path, '\\');
  // Searching from the last backslash keeps folder dots out: "C:\a.b\readme" gives ".".
  const char* dot = strrchr(name ? name : path, '.');
  return dot ? dot : ".";
}

bool is_web_address(const char* path) {
  return starts_with_nocase(path, "http://") || starts_with_nocase(path, "https://");
}

bool folder_of(char* out, size_t size, const char* path) {
  Line line(out, size);
  const char* last = strrchr(path, '\\');
  if (!line.fits || !last) return false;
  size_t n = (size_t)(last - path);
  // "C:" alone would name the drive's current folder, not its root.
  if (n == 2 && path[1] == ':') ++n;
  line.add(path, n);
  return line.done();
}

// The Line is made before the command is tested, so out is emptied even when the command is
// refused.
bool compose_document_command(char* out, size_t size, const char* command, const char* path) {
  Line line(out, size);
  if (!has_text(command)) return false;
  // The quoted form is looked for first, else its opening quote would stay behind. Whatever
  // follows the placeholder is dropped: `app "%1" /x` is cut to `app ` before the path is added.
  const char* cut = strstr(command, "\"%1\"");
  if (!cut) cut = strstr(command, "%1");
  line.add(command, cut ? (size_t)(cut - command) : strlen(command));
  line.add(" ");
  bool quote = strchr(path, ' ') != nullptr;
  if (quote) line.add("\"");
  line.add(path);
  if (quote) line.add("\"");
  return line.done();
}
