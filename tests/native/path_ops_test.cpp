/*
 * Checks small path helpers: adding or stripping a final backslash in place, copying a string only
 * if it fits whole, and telling whether a name is an ordinary file name.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "base/path_ops.h"

TEST(PathOps, Backslashes) {
  struct Case {
    const char* in;
    const char* added;
    const char* stripped;
  } cases[] = {
      {"", "", ""},
      {"C:", "C:\\", "C:"},
      {"C:\\", "C:\\", "C:\\"},
      {"C:\\a", "C:\\a\\", "C:\\a"},
      {"C:\\a\\", "C:\\a\\", "C:\\a"},
      {"a\\", "a\\", "a\\"},  // three characters or fewer keep their backslash
  };
  for (const Case& c : cases) {
    // Both functions edit their argument, so each gets its own copy of the input.
    char add[16], strip[16];
    snprintf(add, sizeof add, "%s", c.in);
    snprintf(strip, sizeof strip, "%s", c.in);
    add_backslash(add, sizeof add);
    strip_backslash(strip);
    EXPECT_STREQ(add, c.added);
    EXPECT_STREQ(strip, c.stripped);
  }
  char full[4] = "abc";  // no room for another character
  add_backslash(full, sizeof full);
  EXPECT_STREQ(full, "abc");
}

TEST(PathOps, CopyWholeOrNothing) {
  char out[4] = "old";
  EXPECT_TRUE(copy_whole(out, sizeof out, "abc"));
  EXPECT_STREQ(out, "abc");
  // A refused copy leaves the old content in place, as the next check shows.
  EXPECT_FALSE(copy_whole(out, sizeof out, "abcd"));  // no room for the zero
  EXPECT_STREQ(out, "abc");
  EXPECT_TRUE(copy_whole(out, sizeof out, ""));
  EXPECT_STREQ(out, "");
}

// A device name is refused with any extension and also with a space before the dot, as in "aux
// .txt". The number has to be one digit, so "com10" and "lpt" are ordinary names.
TEST(PlainFileName, NamesTheNativeCallsTakeAsTheWin32RulesDo) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"readme.txt", true}, {"app.$$A", true},     {"no extension", true}, {"con.dll.txt", false},
      {"CON", false},       {"nul.txt", false},    {"Lpt1", false},        {"com9.log", false},
      {"aux .txt", false},  {"CONOUT$", false},    {"com10", true},        {"console.txt", true},
      {"lpt", true},        {"trailing.", false},  {"trailing ", false},   {"", false},
      {"a/b", false},       {"a\\b", false},       {"star*.txt", false},   {"what?", false},
      {"stream:x", false},  {"tab\tname", false},  {"\"quoted\"", false},  {"pipe|name", false},
      {".hidden", true},    {"caf\xe9.txt", true},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_file_name(c.name), c.plain) << c.name;
}
