// The settings header kept for the run: decoded into the package's header,
// its page table resolved into its pages.
#pragma once
#include <stdint.h>

#include "package/header_records.h"

// Resolves the loaded header chunk; slot 10 becomes the built-in page. False
// when the header is too short or a page descriptor or control list lies
// outside it.
bool resolve_page_table();

// The page descriptor built into the engine, used for page 10.
const uint8_t* builtin_page_descriptor();
