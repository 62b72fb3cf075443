// The wizard's texts for failures and its own dialog: the reason of a
// result code, and the restart question after the page loop.
#pragma once
#include <windows.h>
#include <stdint.h>

constexpr uint32_t ERROR_TEXT_SIZE = 1024;

// Message (7, index) into `out` (ERROR_TEXT_SIZE bytes), with
// error_argument in place of its first "%s".
void format_error_message(char* out, uint32_t index);

// Shows the restart question modally; true when the user chose to restart.
bool ask_for_restart();
