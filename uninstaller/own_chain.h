// The uninstall chain behind the program image in the uninstaller's own
// file.
#pragma once
#include <stdint.h>

// Reads the bytes of `path` behind its program image into a new buffer
// (*data, *size). False when the file cannot be read, is no PE file, or
// carries nothing behind its image.
bool load_own_chain(const char* path, uint8_t** data, uint32_t* size);
