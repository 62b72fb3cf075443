/*
 * Decodes text one code point at a time and writes each as UTF-8 or as a Windows-1252 byte. On the
 * way to UTF-8 a broken UTF-16 surrogate is replaced and the work goes on, while the way to
 * Windows-1252 stops at the first character that has no byte. Nothing is kept between calls.
 */
#include "try/text_forms.h"

#include <cstdint>

namespace orvex::build {

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where it defines nothing.
constexpr uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void append_utf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += (char)c;
  } else if (c < 0x800) {
    *out += (char)(0xC0 | c >> 6);
    *out += (char)(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += (char)(0xE0 | c >> 12);
    *out += (char)(0x80 | (c >> 6 & 0x3F));
    *out += (char)(0x80 | (c & 0x3F));
  } else {
    *out += (char)(0xF0 | c >> 18);
    *out += (char)(0x80 | (c >> 12 & 0x3F));
    *out += (char)(0x80 | (c >> 6 & 0x3F));
    *out += (char)(0x80 | (c & 0x3F));
  }
}

// The next code point of UTF-8 text; U+FFFD for a malformed sequence.
uint32_t next_utf8(const std::string& s, size_t* i) {
  // The caller makes sure that i lies within the text; at least this one byte is used up, so a
  // loop over the text ends.
  unsigned char b = (unsigned char)s[(*i)++];
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // Keeps the lead byte's own bits. For E2 82 AC two bytes follow, the mask is 0x0F, and 0x2, 0x02
  // and 0x2C join to U+20AC.
  uint32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    // The byte that breaks the sequence is left unread and starts the next code point.
    if (*i >= s.size() || ((unsigned char)s[*i] & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | ((unsigned char)s[(*i)++] & 0x3F);
  }
  return c;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string utf16le_to_utf8(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = (unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8;
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t low = (unsigned char)bytes[i + 2] | (unsigned char)bytes[i + 3] << 8;
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600. The low half is then stepped
        // over.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // Replaces the high half alone; the unit after it is read by itself in the next round.
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    append_utf8(c, &out);
  }
  return out;
}

std::string ansi_to_utf8(const std::string& text) {
  std::string out;
  for (unsigned char b : text) {
    uint32_t c = b;
    // A 0 in the table leaves the byte's value as it is, so 0x81 becomes U+0081 while 0x80 becomes
    // U+20AC.
    if (b >= 0x80 && b < 0xA0 && CP1252_HIGH[b - 0x80]) c = CP1252_HIGH[b - 0x80];
    append_utf8(c, &out);
  }
  return out;
}

bool utf8_to_ansi(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    uint32_t c = next_utf8(text, &i);
    // In these two ranges the byte and the code point have the same value.
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
      *out += (char)c;
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k)
      if (CP1252_HIGH[k] && CP1252_HIGH[k] == c) found = k;
    // Malformed UTF-8 ends here too, as U+FFFD is not in the table. The text converted so far
    // stays in out.
    if (found < 0) return false;
    *out += (char)(0x80 + found);
  }
  return true;
}

std::string driver_unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char e = text[++i];
    if (e == 'n') {
      out += '\n';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 't') {
      out += '\t';
    } else if (e == 'x' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
               hex_digit(text[i + 2]) >= 0) {
      // \x41 gives 4 << 4 | 1, the byte 0x41. Without two hex digits after it, the x is kept as a
      // plain letter by the last branch.
      out += (char)(hex_digit(text[i + 1]) << 4 | hex_digit(text[i + 2]));
      i += 2;
    } else {
      out += e;  // \\ and \"
    }
  }
  return out;
}

}  // namespace orvex::build
