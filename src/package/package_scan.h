// Pure decisions of the package reader: where the magic lies in the search
// window, and which background picture variant suits the screen.
#pragma once
#include <stdint.h>

// Searches buffer positions 8 .. window_length - 1 + 8 of the zero-padded
// search buffer (window_length + 8 bytes long) for the package magic.
// Returns the buffer position of the first match, or -1.
int32_t find_package_magic(const uint8_t* buffer, uint32_t window_length);

// Picks the background picture variant among `count` (width, height) pairs
// stored as little-endian i32 at `pairs` (8 bytes each). Returns the index of
// the chosen variant, or -1 when the list is empty.
int32_t choose_background_variant(const uint8_t* pairs, uint32_t count, int32_t screen_width,
                                  int32_t screen_height);
