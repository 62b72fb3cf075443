// The DPI the program lays its windows out at: the system's, read once at
// the start (the programs declare themselves DPI-aware in their manifest).
#pragma once
#include <stdint.h>

// LOGPIXELSY of the screen; 96 when it cannot be read.
int32_t read_screen_dpi();

// A length of the package (pixels at 96 DPI) at base_state.screen_dpi.
int32_t to_screen(int32_t length);
