#include "uninstaller/record_paths.h"

#include <string.h>

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Every component of text[from, length) is a usable name: none empty, none
// "." or "..", no ":" (a drive or a stream) and no zero byte.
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

bool append(char* out, size_t size, size_t* used, const char* text, size_t n) {
  if (*used + n >= size) return false;
  memcpy(out + *used, text, n);
  *used += n;
  out[*used] = 0;
  return true;
}

}  // namespace

bool record_name_ok(ChainText name) {
  if (name.length == 0) return false;
  if (name.length <= 2 && name.text[0] == '.' && (name.length == 1 || name.text[1] == '.'))
    return false;
  for (uint16_t i = 0; i < name.length; ++i) {
    char c = name.text[i];
    if (separator(c) || c == ':' || c == 0) return false;
  }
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
  if (!is_relative_folder(folder)) return append(out, size, &used, folder.text, folder.length);
  if (!append(out, size, &used, base_dir, strlen(base_dir))) return false;
  if (folder.length == 1) return true;
  return append(out, size, &used, "\\", 1) &&
         append(out, size, &used, folder.text + 2, folder.length - 2);
}

bool compose_record_path(const char* base_dir, ChainText folder, ChainText name, char* out,
                         size_t size) {
  if (!compose_record_folder(base_dir, folder, out, size)) return false;
  size_t used = strlen(out);
  return append(out, size, &used, "\\", 1) && append(out, size, &used, name.text, name.length);
}
