// A CountedString inside the uninstall chain: u16 length, then the ANSI
// bytes, not terminated.
#pragma once
#include <stdint.h>

struct ChainText {
  const char* text;
  uint16_t length;
};
