// libFuzzer target of the command-line parser: any bytes, read as the text
// after the program's name, must parse without reading or writing out of
// bounds, leaving the number in range and the source path terminated.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "app/command_line.h"
#include "base/path_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char* text = (char*)malloc(size + 1);
  memcpy(text, data, size);
  text[size] = 0;
  char source[PATH_SIZE];
  memset(source, 'z', sizeof source);
  source[0] = 0;
  Switches s = {};
  s.source_path = source;
  parse_command_line(text, s);
  if (s.resume_language_number < 0 || s.resume_language_number > 99) abort();
  if (!memchr(source, 0, sizeof source)) abort();
  free(text);
  return 0;
}
