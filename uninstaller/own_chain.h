// The uninstall chain: behind the program image in the uninstaller's own
// file, or, for a signed uninstaller, in the file beside it
// (base/chain_file.h).
#pragma once
#include <stdint.h>

// Reads the chain into a new buffer (*data, *size). `own` is the running
// file, `original` the uninstaller in the installation (the same file, or
// the one a temporary copy was made of): when `own` carries a certificate
// table, the chain is the whole of the file beside `original`, whose path
// goes to `chain_path` (PATH_SIZE bytes; else it is left empty). False when
// the file cannot be read, is no PE file, or no chain is there.
bool load_own_chain(const char* own, const char* original, uint8_t** data, uint32_t* size,
                    char* chain_path);
