// The installation page's progress display: the bar, the percentage and
// the file being installed.
#pragma once
#include <windows.h>

// Prepares the installation page's bar for percentages.
void init_progress(HWND page);

// Both write into page_window while it exists.
void show_progress(int percent);
void show_current_file(const char* path);
