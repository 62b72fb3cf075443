// The lines of the install log (pure): a time stamp, the text in UTF-8, a
// line end. The text comes as UTF-16, as Windows converts the engine's ANSI
// texts.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct LogStamp {
  uint16_t year, month, day, hour, minute, second, millisecond;
};

// "YYYY-MM-DD hh:mm:ss.mmm TEXT\r\n" into `out` (`size` bytes, at least 32),
// zero-terminated. Control characters of the text become spaces (a line is
// one event), a surrogate without its partner U+FFFD; a text that does not
// fit is cut after its last whole character, the line end is always there.
// Returns the length without the zero.
size_t compose_log_line(char* out, size_t size, const LogStamp& stamp, const uint16_t* text,
                        size_t length);
