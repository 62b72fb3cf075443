/*
 * Builds one log line in the caller's buffer: a stamp of fixed width, then the text turned from
 * UTF-16 into UTF-8 one code point at a time, then the line end. next_code_point reads one or two
 * units and cleans them up, and encode turns the result into one to four bytes.
 */
#include "base/log_text.h"

namespace {

constexpr size_t STAMP_LENGTH = 24;  // "YYYY-MM-DD hh:mm:ss.mmm "
constexpr uint32_t REPLACEMENT = 0xFFFD;

char* digits(char* p, unsigned value, int count) {
  // Fills from the right and pads with zeros: 7 with a count of 2 becomes "07". Digits beyond the
  // count are dropped.
  for (int i = count - 1; i >= 0; --i, value /= 10) p[i] = (char)('0' + value % 10);
  return p + count;
}

// The UTF-8 bytes of a code point into `bytes`; their count.
int encode(uint32_t c, char* bytes) {
  if (c < 0x80) {
    bytes[0] = (char)c;
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = (char)(0xC0 | c >> 6);
    bytes[1] = (char)(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    // For example, U+20AC becomes E2 82 AC.
    bytes[0] = (char)(0xE0 | c >> 12);
    bytes[1] = (char)(0x80 | (c >> 6 & 0x3F));
    bytes[2] = (char)(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = (char)(0xF0 | c >> 18);
  bytes[1] = (char)(0x80 | (c >> 12 & 0x3F));
  bytes[2] = (char)(0x80 | (c >> 6 & 0x3F));
  bytes[3] = (char)(0x80 | (c & 0x3F));
  return 4;
}

// The code point at text[*i], moving past it.
uint32_t next_code_point(const uint16_t* text, size_t length, size_t* i) {
  uint32_t c = text[(*i)++];
  if (c < 32 || c == 0x7F) return ' ';
  if (c >= 0xD800 && c < 0xDC00) {
    // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Without a partner only the
    // first unit is consumed, so the next one is still read for itself.
    if (*i < length && text[*i] >= 0xDC00 && text[*i] < 0xE000)
      return 0x10000 + ((c - 0xD800) << 10) + (text[(*i)++] - 0xDC00);
    return REPLACEMENT;
  }
  return c >= 0xDC00 && c < 0xE000 ? REPLACEMENT : c;
}

}  // namespace

size_t compose_log_line(char* out, size_t size, const LogStamp& t, const uint16_t* text,
                        size_t length) {
  char* p = digits(out, t.year, 4);
  *p++ = '-';
  p = digits(p, t.month, 2);
  *p++ = '-';
  p = digits(p, t.day, 2);
  *p++ = ' ';
  p = digits(p, t.hour, 2);
  *p++ = ':';
  p = digits(p, t.minute, 2);
  *p++ = ':';
  p = digits(p, t.second, 2);
  *p++ = '.';
  p = digits(p, t.millisecond, 3);
  *p++ = ' ';
  size_t used = STAMP_LENGTH;
  // Room for the line end and the zero.
  size_t room = size - 3;
  for (size_t i = 0; i < length;) {
    char bytes[4];
    int n = encode(next_code_point(text, length, &i), bytes);
    // Checked before any byte is copied, so no character is split. With a size of 32 the room is
    // 29, which leaves 5 bytes for the text after the stamp.
    if (used + (size_t)n > room) break;
    for (int k = 0; k < n; ++k) out[used++] = bytes[k];
  }
  out[used++] = '\r';
  out[used++] = '\n';
  out[used] = 0;
  return used;
}
