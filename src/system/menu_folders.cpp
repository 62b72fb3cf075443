/*
 * Splits a menu_folders list into entries and works out where each one points. The results are
 * pointers into the caller's text with lengths, not copies, so that text must outlive them.
 */
#include "system/menu_folders.h"

#include <string.h>

#include "orvex/items.h"
#include "system/uninstall_records.h"

using namespace orvex;

namespace {

bool has_prefix_nocase(const char* text, size_t length, const char* prefix) {
  size_t n = strlen(prefix);
  // The length test comes first because the entry may end before its text does.
  return length >= n && same_text_nocase(text, prefix, n);
}

}  // namespace

MenuFolder parse_menu_folder(const char* entry, size_t length) {
  MenuFolder f{ShortcutBase::programs, entry, length, 0};
  const char* prefix = nullptr;
  if (has_prefix_nocase(entry, length, FOLDER_PREFIX_START_MENU)) {
    f.base = ShortcutBase::start_menu;
    prefix = FOLDER_PREFIX_START_MENU;
  } else if (length == strlen(FOLDER_PREFIX_STARTUP) &&
             has_prefix_nocase(entry, length, FOLDER_PREFIX_STARTUP)) {
    f.base = ShortcutBase::startup;
    prefix = FOLDER_PREFIX_STARTUP;
  } else if (has_prefix_nocase(entry, length, FOLDER_PREFIX_DESKTOP)) {
    f.base = ShortcutBase::desktop;
    prefix = FOLDER_PREFIX_DESKTOP;
  }
  // Without a known prefix the whole entry stays a sub-folder of the programs menu. After a
  // prefix, one backslash is skipped: a rest of "\Tools\Extra" gives "Tools\Extra" with depth 1.
  if (prefix) {
    size_t skip = strlen(prefix);
    if (skip < length && entry[skip] == '\\') ++skip;
    f.sub = entry + skip;
    f.sub_length = length - skip;
  }
  for (size_t i = 0; i < f.sub_length; ++i)
    if (f.sub[i] == '\\') ++f.depth;
  return f;
}

bool next_menu_folder(const char** cursor, const char** entry, size_t* length) {
  const char* start = *cursor;
  if (!start) return false;
  const char* separator = strchr(start, MENU_FOLDER_SEPARATOR);
  *entry = start;
  // "A;;B;" gives "A", an empty entry and "B", then the cursor is null.
  if (!separator) {
    *length = strlen(start);
    *cursor = nullptr;
  } else {
    *length = (size_t)(separator - start);
    *cursor = separator[1] ? separator + 1 : nullptr;
  }
  return true;
}
