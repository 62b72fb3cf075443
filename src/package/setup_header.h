// The settings header kept for the run: decoded into run_state.header, its
// page table resolved into run_state.pages.
#pragma once

#include "package/header_records.h"

// Resolves the loaded header chunk; slot 10 becomes the built-in page. False
// when the header is too short or a page descriptor or control list lies
// outside it.
bool resolve_page_table();
