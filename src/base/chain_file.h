// Where an uninstaller's chain lies. Appended to a signed program it would
// break the signature (the certificate table must stay the file's end), so
// a program that carries a certificate table keeps its chain in the file
// beside it, named like it with the extension UNINSTALL_CHAIN_EXTENSION.
#pragma once
#include <stdint.h>

// True when the program image (its first `length` bytes at least) names a
// certificate table.
bool image_carries_certificate(const uint8_t* image, uint32_t length);

// The same for the program file at `path`; false when it does not open.
bool file_carries_certificate(const char* path);

// The chain file beside the program at `program`, into `out` of PATH_SIZE
// bytes. False when the name does not fit, or is the program's own.
bool chain_file_beside(const char* program, char* out);
