// Start-up of the process, before the package is read.
#pragma once
#include <windows.h>

// Start-up: single-instance test, Windows version, OLE, common controls,
// rich edit, path buffers. False when the same file already runs (that
// instance came to the front) or a path buffer could not be had.
bool start_up(HINSTANCE instance);
