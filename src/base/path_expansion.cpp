/*
 * Replaces each "#name#" stretch of a text by a folder, a date number or nothing, and asks the
 * system only through the function pointers of VariableLookups. expand_path_text walks the source,
 * copies the plain stretches into the work buffer and hands each marked stretch to
 * expand_variable_with. That one finds the name in the table, and variable_value then picks the
 * lookup and its fallbacks. Values are not scanned again, so a "#" inside a folder name starts no
 * new variable. Nothing is kept between calls: results live in the caller's buffers and in
 * VARIABLE_SIZE buffers on the stack.
 */
#include "base/path_expansion.h"

#include <string.h>

#include "base/path_ops.h"

namespace {

// The values index variable_names, so both lists must keep the same order. VAR_UNKNOWN stays last:
// it is the size of that array and the result for a name that is not in it.
enum Variable {
  VAR_WINDOWS,
  VAR_SYSTEM,
  VAR_COMMON_FILES,
  VAR_PROGRAM_FILES,
  VAR_PROGRAM_FILES_X64,
  VAR_PROGRAM_FILES_X86,
  VAR_COMMON_FILES_X86,
  VAR_SYSTEM_X86,
  VAR_MY_DOCUMENTS,
  VAR_DESKTOP,
  VAR_APP_DATA,
  VAR_LOCAL_APP_DATA,
  VAR_USER_DIR,
  VAR_INSTALL_DIR,
  VAR_SOURCE_DIR,
  VAR_DATE,
  VAR_YEAR,
  VAR_MONTH,
  VAR_DAY,
  VAR_UNKNOWN
};

// In the order they are compared.
const char* const variable_names[VAR_UNKNOWN] = {"#Windows#",
                                                 "#System#",
                                                 "#CommonFiles#",
                                                 "#Program Files#",
                                                 "#Program Files (x64)#",
                                                 "#Program Files (x86)#",
                                                 "#CommonFiles (x86)#",
                                                 "#System (x86)#",
                                                 "#MyDocuments#",
                                                 "#Desktop#",
                                                 "#AppData#",
                                                 "#LocalAppData#",
                                                 "#UserDir#",
                                                 "#InstallDir#",
                                                 "#SourceDir#",
                                                 "#Date#",
                                                 "#Year#",
                                                 "#Month#",
                                                 "#Day#"};

const char PROGRAM_FILES_DIR[] = "ProgramFilesDir";

char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// The loop stops at the first difference or at the end of `a`. The final comparison is then true
// only when both texts ended together, so a mere prefix does not match.
bool same_name(const char* a, const char* b) {
  for (; *a && lower(*a) == lower(*b); ++a, ++b) {
  }
  return lower(*a) == lower(*b);
}

Variable find_variable(const char* text) {
  // A search that runs off the table leaves v at VAR_UNKNOWN, which is a valid enum value and not
  // an array index.
  int v = 0;
  while (v < VAR_UNKNOWN && !same_name(text, variable_names[v])) ++v;
  return (Variable)v;
}

// Bounded text operations on a VARIABLE_SIZE buffer: whatever does not fit
// is cut.
void set_text(char* out, const char* text) {
  // One byte is held back for the terminator, and a null text counts as empty.
  size_t n = text ? strnlen(text, VARIABLE_SIZE - 1) : 0;
  memmove(out, text ? text : "", n);
  out[n] = 0;
}

void append_text(char* out, const char* text) {
  // When 250 bytes are used, at most 9 more are taken; when 259 are used, none, and only the
  // terminator is written again.
  size_t used = strnlen(out, VARIABLE_SIZE - 1);
  size_t n = strnlen(text, VARIABLE_SIZE - 1 - used);
  memcpy(out + used, text, n);
  out[used + n] = 0;
}

// Cuts the text at its last backslash; false when it has none.
bool cut_at_last_backslash(char* text) {
  char* last = strrchr(text, '\\');
  if (!last) return false;
  *last = 0;
  return true;
}

void set_number(char* out, uint32_t value) {
  // Room for the ten digits of the largest uint32_t. The do-while runs once even for 0, which
  // gives "0" and not an empty text.
  char digits[11];
  int n = 0;
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value);
  // The digits were collected lowest first (305 as 5, 0, 3), so they are copied backwards.
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
}

// The Windows folder, a backslash and `tail`.
void set_below_windows(char* out, const VariableLookups& l, const char* tail) {
  // A failed lookup may leave the buffer in an undefined state; it must be a terminated text
  // before append_text measures it.
  if (!l.windows_folder(l.context, out)) out[0] = 0;
  append_text(out, "\\");
  append_text(out, tail);
}

// When the key opens but CommonFilesDir cannot be read, the folder is built from ProgramFilesDir
// of the same view. A missing key ends the attempt at once, because the second value would come
// from that same key.
bool common_files(char* out, const VariableLookups& l, bool view_64) {
  VersionValue r = l.version_value(l.context, "CommonFilesDir", view_64, out);
  if (r == VALUE_READ) return true;
  if (r == KEY_MISSING) return false;
  if (l.version_value(l.context, PROGRAM_FILES_DIR, view_64, out) != VALUE_READ) return false;
  append_text(out, "\\Common Files");
  return true;
}

void system_folder(char* out, const VariableLookups& l, bool wow64) {
  if (!l.system_folder(l.context, wow64, out)) out[0] = 0;
}

// Writes the value into `out`; false when the text is to stay as it was.
bool variable_value(Variable v, char* out, const VariableLookups& l) {
  // Holds the application data folder while its last component is cut off to get the parent.
  char other[VARIABLE_SIZE];
  bool native = l.folders == FOLDERS_NATIVE;
  switch (v) {
    case VAR_WINDOWS:
      if (!l.windows_folder(l.context, out)) out[0] = 0;
      return true;
    case VAR_SYSTEM:
      // Only FOLDERS_32 asks for the 32-bit folder by its own path; the other two sets take what
      // the plain system call returns.
      system_folder(out, l, l.folders == FOLDERS_32);
      return true;
    case VAR_SYSTEM_X86:
      system_folder(out, l, true);
      return true;
    case VAR_COMMON_FILES:
      return common_files(out, l, native);
    case VAR_COMMON_FILES_X86:
      return common_files(out, l, false);
    case VAR_PROGRAM_FILES:
    case VAR_PROGRAM_FILES_X64:
    case VAR_PROGRAM_FILES_X86: {
      // The x64 name reads the 64-bit view in every folder set, the plain name only in the native
      // set, and the x86 name in none.
      bool view_64 = v == VAR_PROGRAM_FILES_X64 || (v == VAR_PROGRAM_FILES && native);
      return l.version_value(l.context, PROGRAM_FILES_DIR, view_64, out) == VALUE_READ;
    }
    case VAR_MY_DOCUMENTS:
      // No fallback here or for the desktop: false makes the caller keep the text "#MyDocuments#"
      // as it stands.
      return l.shell_folder(l.context, SHELL_FOLDER_PERSONAL, out);
    case VAR_DESKTOP:
      return l.shell_folder(l.context, SHELL_FOLDER_DESKTOP_DIRECTORY, out);
    case VAR_APP_DATA:
      if (!l.shell_folder(l.context, SHELL_FOLDER_APPDATA, out))
        set_below_windows(
            out, l, l.is_nt ? "Profiles\\Administrator\\Application Data" : "Application Data");
      return true;
    case VAR_LOCAL_APP_DATA:
      if (l.shell_folder(l.context, SHELL_FOLDER_LOCAL_APPDATA, out)) return true;
      if (l.is_nt && l.shell_folder(l.context, SHELL_FOLDER_APPDATA, other) &&
          cut_at_last_backslash(other)) {
        set_text(out, other);
        append_text(out, "\\Local Settings\\Application Data");
        return true;
      }
      set_below_windows(out, l,
                        l.is_nt ? "Profiles\\Administrator\\Local Settings\\Application Data"
                                : "Application Data");
      return true;
    case VAR_USER_DIR:
      if (l.shell_folder(l.context, SHELL_FOLDER_PROFILE, out)) return true;
      // Off NT the Windows folder stands in for the user's folder, and the application data folder
      // is not tried.
      if (!l.is_nt) {
        if (!l.windows_folder(l.context, out)) out[0] = 0;
        return true;
      }
      // On NT the parent of the application data folder serves as the profile; the fixed root is
      // the last resort.
      if (l.shell_folder(l.context, SHELL_FOLDER_APPDATA, other) && cut_at_last_backslash(other))
        set_text(out, other);
      else
        set_text(out, "c:\\");
      return true;
    case VAR_INSTALL_DIR:
      set_text(out, l.destination_dir);
      return true;
    case VAR_SOURCE_DIR:
      set_text(out, l.source_path);
      // Drops the last component: "D:\disk\setup.exe" gives "D:\disk". A path without a backslash
      // stays whole.
      cut_at_last_backslash(out);
      return true;
    case VAR_DATE: {
      LocalDate d = l.today(l.context);
      // Year, month and day become one number of fixed columns: 2024, 3 and 7 give 20240000 + 300
      // + 7, so "20240307".
      set_number(out, d.year * 10000 + d.month * 100 + d.day);
      return true;
    }
    case VAR_YEAR:
      set_number(out, l.today(l.context).year);
      return true;
    case VAR_MONTH:
      // Not padded, unlike the month within #Date#: March gives "3". The same holds for the day.
      set_number(out, l.today(l.context).month);
      return true;
    case VAR_DAY:
      set_number(out, l.today(l.context).day);
      return true;
    default:
      // An unknown name counts as handled with an empty value, so it vanishes from the text and is
      // not left standing.
      out[0] = 0;
      return true;
  }
}

// The work buffer being filled: always terminated, never written past.
struct Output {
  char* start;
  uint32_t size;
  uint32_t used;

  void append(const char* text, size_t length) {
    // `used` never passes size - 1, so this cannot wrap as long as size is at least 1. With size
    // 10 and 7 bytes used, 2 more fit.
    size_t room = size - 1 - used;
    if (length > room) length = room;
    memcpy(start + used, text, length);
    used += (uint32_t)length;
    start[used] = 0;
  }
};

}  // namespace

void expand_variable_with(char* text, const VariableLookups& lookups) {
  char value[VARIABLE_SIZE];
  value[0] = 0;
  // The value is built in a buffer of its own, so `text` is still intact when there is nothing to
  // replace it with.
  if (!variable_value(find_variable(text), value, lookups)) return;
  // Folders lose a final backslash so that the text after the variable can bring its own, as in
  // "#Windows#\name"; a drive root keeps it.
  if (value[0]) strip_backslash(value);
  set_text(text, value);
}

uint32_t expand_path_text(char* destination, const char* source, uint32_t limit, char* work,
                          uint32_t work_size, const VariableLookups& lookups) {
  Output o = {work, work_size, 0};
  // Needs work_size of at least 1, and makes the result a valid text even if nothing is appended.
  work[0] = 0;
  const char* p = source;
  for (;;) {
    const char* first = strchr(p, '#');
    if (!first) {
      o.append(p, strlen(p));
      break;
    }
    o.append(p, (size_t)(first - p));
    const char* second = strchr(first + 1, '#');
    // A "#" without a partner is plain text: "a#b" comes out unchanged.
    if (!second) {
      o.append(first, strlen(first));
      break;
    }
    // Counts both marks, so "#Day#" has length 5. "##" has length 2, matches no name and expands
    // to nothing.
    size_t length = (size_t)(second - first) + 1;
    // No variable name is this long: such a text expands to nothing.
    if (length < VARIABLE_SIZE) {
      char variable[VARIABLE_SIZE];
      memcpy(variable, first, length);
      variable[length] = 0;
      expand_variable_with(variable, lookups);
      o.append(variable, strlen(variable));
    }
    // Searching goes on behind the closing mark, so one "#" cannot close a variable and open the
    // next.
    p = second + 1;
  }
  uint32_t n = o.used;
  // The destination is written only now, after the source has been read to its end; this is what
  // lets both be the same buffer.
  if (destination && limit > 0) {
    destination[0] = 0;
    if (n > 0) {
      // Counts the terminator: with n = 5 and limit = 4, four bytes are copied and the last is
      // overwritten by the zero, which leaves three characters.
      uint32_t count = n + 1 < limit ? n + 1 : limit;
      memcpy(destination, work, count);
      destination[count - 1] = 0;
    }
  }
  return n;
}
