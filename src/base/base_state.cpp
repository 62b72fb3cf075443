/*
 * Fills the shared error_argument; while it has no buffer, the text is dropped.
 */
#include "base/base_state.h"

#include <string.h>

void set_error_argument(const char* text) {
  char* out = base_state.error_argument;
  if (!out) return;
  size_t n = text ? strnlen(text, PATH_SIZE - 1) : 0;
  memcpy(out, text ? text : "", n);
  out[n] = 0;
}
