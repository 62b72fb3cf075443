/*
 * Copies a text piece by piece between percent signs and puts the value in at the first %s or %d.
 * All output goes through put, which cuts at the room left, and the inserted value is not searched
 * for percent signs itself.
 */
#include "base/message_format.h"

#include <string.h>

namespace {

struct Output {
  char* p;
  size_t room;  // bytes left before the terminator
};

void put(Output& o, const char* s, size_t n) {
  if (n > o.room) n = o.room;
  memcpy(o.p, s, n);
  o.p += n;
  o.room -= n;
}

}  // namespace

void fill_message(char* out, size_t size, const char* text, const char* value) {
  if (size == 0) return;
  Output o = {out, size - 1};
  bool filled = false;
  if (!value) value = "";
  while (*text) {
    const char* percent = strchr(text, '%');
    if (!percent) {
      put(o, text, strlen(text));
      break;
    }
    put(o, text, (size_t)(percent - text));
    char next = percent[1];
    if (next == '%') {
      put(o, "%", 1);
      text = percent + 2;
    } else if ((next == 's' || next == 'd') && !filled) {
      put(o, value, strlen(value));
      filled = true;
      text = percent + 2;
    } else {
      // A second %s and a percent sign at the very end also come here; only the sign is copied,
      // and the scan goes on right behind it.
      put(o, "%", 1);
      text = percent + 1;
    }
  }
  *o.p = 0;
}

void fill_message_number(char* out, size_t size, const char* text, int32_t value) {
  // Fits the longest case, "-2147483648" with its zero: 12 bytes.
  char digits[12];
  char* p = digits + sizeof digits;
  *--p = 0;
  // Negating as unsigned also works for the smallest value, whose positive counterpart has no
  // int32_t.
  uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  do {
    *--p = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--p = '-';
  fill_message(out, size, text, p);
}
