// Filling a package text with one value (pure). The texts come from the
// package, so they are never used as a printf format: only the first "%s"
// or "%d" receives the value, "%%" is a percent sign, and any other "%"
// stays as it is.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Writes `text` with `value` in place of its first %s or %d into `out` of
// `size` bytes (always terminated; cut when it does not fit).
void fill_message(char* out, size_t size, const char* text, const char* value);

// The same with a number for the value.
void fill_message_number(char* out, size_t size, const char* text, int32_t value);
