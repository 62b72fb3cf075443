// Program entry and the order of the phases of a run.
#pragma once
#include <windows.h>

// Start-up: single-instance test, Windows version, OLE, common controls,
// rich edit, path buffers. False when the same file already runs (that
// instance came to the front) or a path buffer could not be had.
bool start_up(HINSTANCE instance);

// The whole run; returns the process exit code.
int run_setup(HINSTANCE instance, const char* command_line, int show_command);
