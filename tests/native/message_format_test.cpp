/*
 * Checks that a message takes one value at its first placeholder and that the result is cut to the
 * buffer.
 */
#include <gtest/gtest.h>

#include "base/message_format.h"

// Later placeholders and other "%" sequences come out as plain text, while "%%" becomes one "%".
TEST(FillMessage, OneValueAndNoFormatFromThePackage) {
  struct Case {
    const char* text;
    const char* value;
    const char* expected;
  } cases[] = {
      {"Insert disk %d.", "2", "Insert disk 2."},
      {"File %s is damaged.", "C:\\x.dll", "File C:\\x.dll is damaged."},
      {"%s %s %n %x", "v", "v %s %n %x"},
      {"100%% done, %s", "a", "100% done, a"},
      {"trailing %", "v", "trailing %"},
      {"", "v", ""},
      {"no placeholder", "v", "no placeholder"},
  };
  for (const Case& c : cases) {
    char out[64];
    fill_message(out, sizeof out, c.text, c.value);
    EXPECT_STREQ(out, c.expected) << c.text;
  }
  // Eight bytes hold seven characters and the zero: "disk " and two digits.
  char small[8];
  fill_message(small, sizeof small, "disk %s ready", "12345");
  EXPECT_STREQ(small, "disk 12");
  char number[32];
  fill_message_number(number, sizeof number, "Disk %d", -17);
  EXPECT_STREQ(number, "Disk -17");
}
