// The entries of a shortcut's menu_folders list (pure): where each entry
// puts the shortcut (the programs menu, the Start menu, the Startup folder
// or the desktop) and the sub-folder below it. The engine makes the
// shortcuts by them; the builder checks a project's entries by them.
#pragma once
#include <stddef.h>

// Where a folder entry of menu_folders puts a shortcut.
enum class ShortcutBase { programs, start_menu, startup, desktop };
struct MenuFolder {
  ShortcutBase base;
  const char* sub;  // sub-folder text inside the entry; "" for none
  size_t sub_length;
  int depth;  // backslashes in the sub-folder
};
// `entry` of `length` bytes (it need not end there).
MenuFolder parse_menu_folder(const char* entry, size_t length);

// The next entry of a menu_folders list; `cursor` starts at the
// list and is null once it is used up. An empty list gives one empty
// entry; a ";" at the very end gives none after it.
bool next_menu_folder(const char** cursor, const char** entry, size_t* length);
