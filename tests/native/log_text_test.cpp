#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_text.h"

namespace {

const LogStamp STAMP = {2024, 3, 5, 7, 8, 9, 45};
const std::string PREFIX = "2024-03-05 07:08:09.045 ";

std::string line(const std::vector<uint16_t>& text, size_t size = 256) {
  std::vector<char> out(size, '#');
  size_t n = compose_log_line(out.data(), size, STAMP, text.data(), text.size());
  EXPECT_EQ(out[n], 0);
  return std::string(out.data(), n);
}

}  // namespace

TEST(LogLine, StampTextAndLineEnd) {
  struct Case {
    std::vector<uint16_t> text;
    std::string utf8;
  } cases[] = {
      {{}, ""},
      {{'a', 'b'}, "ab"},
      {{0xE9, 0x20AC}, "\xC3\xA9\xE2\x82\xAC"},        // two and three bytes
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},          // a pair: four bytes
      {{0xD83D, 'x'}, "\xEF\xBF\xBDx"},                // a lone high surrogate
      {{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a low one, a high one at the end
      {{'a', '\r', '\n', '\t', 'b'}, "a   b"},         // one event, one line
  };
  for (const Case& c : cases) EXPECT_EQ(line(c.text), PREFIX + c.utf8 + "\r\n") << c.utf8;
}

// A text that does not fit is cut after a whole character; the line end stays.
TEST(LogLine, CutAfterAWholeCharacter) {
  size_t size = PREFIX.size() + 2 + 3;  // two text bytes, the line end, the zero
  EXPECT_EQ(line({'a', 0xE9}, size), PREFIX + "a\r\n");
  EXPECT_EQ(line({'a', 'b', 'c'}, size), PREFIX + "ab\r\n");
}
