// Path variables expanded with this system's folders, the chosen folder and
// today's date.
#pragma once
#include <stdint.h>

#include "base/path_expansion.h"

// Expands `source` into `destination` (at most `limit` bytes with the
// terminator; none: only measures) and returns the length of the whole
// expansion. `source` may be `destination`. Without memory for the work
// buffer the text is copied unexpanded.
uint32_t expand_path_variables(char* destination, const char* source, uint32_t limit);

// The whole expansion of `text` in a new heap buffer of its measured size
// (freed with free_buffer); false without memory for it.
bool expand_into_buffer(const char* text, char** out);

// Replaces `text` (one "#name#", buffer of at least 260 bytes) by its value.
void expand_variable(char* text);

// The shell folder `csidl` into `buffer` (at least 260 bytes); on failure
// the buffer is not written.
bool special_folder_path(char* buffer, int csidl);
