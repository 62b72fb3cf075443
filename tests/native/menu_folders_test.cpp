/*
 * Checks how a list of menu folders is cut into entries, and how one entry is split into a base
 * folder, the path below it and a depth.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/menu_folders.h"

// A base name between "#" signs matches in any letter case and is dropped together with a
// backslash after it. The depth counts the backslashes that remain: "#start menu#\Demo\A" gives
// "Demo\A" and 1. Without the closing "#" the whole entry is an ordinary folder name.
TEST(MenuFolders, MenuFolderEntries) {
  struct Case {
    const char* entry;
    ShortcutBase base;
    const char* sub;
    int depth;
  } cases[] = {
      {"", ShortcutBase::programs, "", 0},
      {"Demo", ShortcutBase::programs, "Demo", 0},
      {"Tools\\Extra", ShortcutBase::programs, "Tools\\Extra", 1},
      {"#Start Menu#", ShortcutBase::start_menu, "", 0},
      {"#start menu#\\Demo\\A", ShortcutBase::start_menu, "Demo\\A", 1},
      {"#START MENU#Demo", ShortcutBase::start_menu, "Demo", 0},
      {"#Startup#", ShortcutBase::startup, "", 0},
      {"#Startup#\\Demo", ShortcutBase::programs, "#Startup#\\Demo", 1},  // not the Startup folder
      {"#Desktop#", ShortcutBase::desktop, "", 0},
      {"#Desktop#\\Tools", ShortcutBase::desktop, "Tools", 0},
      {"#Start Menu", ShortcutBase::programs, "#Start Menu", 0},
  };
  for (const Case& c : cases) {
    MenuFolder f = parse_menu_folder(c.entry, strlen(c.entry));
    EXPECT_EQ(f.base, c.base) << c.entry;
    EXPECT_EQ(std::string(f.sub, f.sub_length), c.sub) << c.entry;
    EXPECT_EQ(f.depth, c.depth) << c.entry;
  }
}

// An empty list still gives one empty entry, as ";" does, so a caller must stop at the false
// return and not at a length of zero.
TEST(MenuFolders, MenuFolderListSplitsAtSemicolons) {
  struct Case {
    const char* list;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {""}},
      {"Demo", {"Demo"}},
      {"Demo;Tools\\Extra", {"Demo", "Tools\\Extra"}},
      {"Demo;", {"Demo"}},  // a final ";" adds nothing
      {"Demo;;Tools", {"Demo", "", "Tools"}},
      {";", {""}},
      {";Demo", {"", "Demo"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    const char* cursor = c.list;
    const char* entry;
    size_t length;
    while (next_menu_folder(&cursor, &entry, &length)) got.emplace_back(entry, length);
    EXPECT_EQ(got, c.entries) << '"' << c.list << '"';
  }
}
