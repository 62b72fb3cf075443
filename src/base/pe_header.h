// The certificate table of a PE file, as a signing tool leaves it: named by
// the security entry of the optional header's data directories, which holds
// a file offset (not an address) and a length (pure).
#pragma once
#include <stdint.h>

// How many of a PE file's first bytes its headers need at most here.
constexpr uint32_t PE_HEADER_READ_SIZE = 4096;

// Reads the file's first `size` bytes. True when they hold a PE32 or PE32+
// header whose security entry names a table (a length that is not 0), with
// its file offset and length; false for no PE header or no table.
bool pe_certificate_table(const uint8_t* head, uint32_t size, uint32_t* offset, uint32_t* length);
