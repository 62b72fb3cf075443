// The settings header: its page table, resolved when the chunk is loaded.
#pragma once
#include <stdint.h>

constexpr uint32_t HDR_OFFSET_PAGES = 126;
constexpr uint32_t HDR_FIXED_SIZE = 170;
constexpr int PAGE_SLOTS = 11;
constexpr int BUILTIN_PAGE = 10;

// Resolves the page table of the loaded header into run_state.pages and sets
// slot 10 to the built-in page. False when the header is too short or an
// offset points outside it.
bool resolve_page_table();
