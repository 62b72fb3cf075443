#include "uninstaller/record_paths.h"

#include <string.h>

#include "base/path_ops.h"
#include "uninstaller/canonical_path.h"

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Every component of text[from, length) is a usable name (record_name_ok).
bool components_ok(ChainText t, uint16_t from) {
  if (from >= t.length) return false;
  uint16_t start = from;
  for (uint16_t i = from; i <= t.length; ++i) {
    if (i < t.length && !separator(t.text[i])) continue;
    if (!record_name_ok(ChainText{t.text + start, (uint16_t)(i - start)})) return false;
    start = i + 1;
  }
  return true;
}

// The length Windows sees: without the dots and spaces that end the name.
uint16_t used_length(ChainText name) {
  uint16_t n = name.length;
  while (n > 0 && (name.text[n - 1] == '.' || name.text[n - 1] == ' ')) --n;
  return n;
}

// Windows opens a device for these names in any folder, whatever extension
// follows them.
bool device_name(ChainText name) {
  static const char* const DEVICES[] = {"NUL", "CON", "PRN", "AUX", "CONIN$", "CONOUT$"};
  uint16_t n = 0;
  while (n < name.length && name.text[n] != '.') ++n;
  while (n > 0 && name.text[n - 1] == ' ') --n;
  if (n < 3 || n > 7) return false;
  char upper[8];
  for (uint16_t i = 0; i < n; ++i) {
    char c = name.text[i];
    upper[i] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
  }
  upper[n] = 0;
  for (const char* d : DEVICES)
    if (strcmp(upper, d) == 0) return true;
  if (n != 4 || (memcmp(upper, "COM", 3) != 0 && memcmp(upper, "LPT", 3) != 0)) return false;
  // Digits 1 to 9, and the superscripts 1, 2, 3 of the ANSI code page.
  unsigned char d = (unsigned char)upper[3];
  return (d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
}

bool append(char* out, size_t size, size_t* used, const char* text, size_t n) {
  if (*used + n >= size) return false;
  memcpy(out + *used, text, n);
  *used += n;
  out[*used] = 0;
  return true;
}

}  // namespace

bool record_name_ok(ChainText name) {
  // Also refuses ".", ".." and "...": none of them names a component.
  if (used_length(name) == 0 || device_name(name)) return false;
  // "?" among them also keeps out "\\?\" paths, which Windows takes as
  // they are, without dropping trailing dots.
  for (uint16_t i = 0; i < name.length; ++i)
    if (forbidden_in_name(name.text[i])) return false;
  return true;
}

bool is_relative_folder(ChainText f) {
  return f.length >= 1 && f.text[0] == '.' && (f.length == 1 || separator(f.text[1]));
}

bool record_folder_ok(ChainText f, bool relative_allowed) {
  if (is_relative_folder(f)) return relative_allowed && (f.length == 1 || components_ok(f, 2));
  // A drive, alone ("C:", the folder of a file in a drive's root) or with a path.
  if (f.length >= 2 && letter(f.text[0]) && f.text[1] == ':')
    return f.length == 2 || (separator(f.text[2]) && components_ok(f, 3));
  // \\server\share\...
  if (f.length >= 3 && separator(f.text[0]) && separator(f.text[1])) return components_ok(f, 2);
  return false;
}

bool compose_record_folder(const char* base_dir, ChainText folder, char* out, size_t size) {
  size_t used = 0;
  out[0] = 0;
  bool composed;
  if (!is_relative_folder(folder)) {
    composed = append(out, size, &used, folder.text, folder.length);
  } else {
    composed =
        append(out, size, &used, base_dir, strlen(base_dir)) &&
        (folder.length == 1 || (append(out, size, &used, "\\", 1) &&
                                append(out, size, &used, folder.text + 2, folder.length - 2)));
  }
  if (composed) canonicalise_path(out);
  return composed;
}

bool compose_record_path(const char* base_dir, ChainText folder, ChainText name, char* out,
                         size_t size) {
  if (!compose_record_folder(base_dir, folder, out, size)) return false;
  size_t used = strlen(out);
  if (!append(out, size, &used, "\\", 1) || !append(out, size, &used, name.text, name.length))
    return false;
  canonicalise_path(out);
  return true;
}
