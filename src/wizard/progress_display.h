// The installation page's progress display: the bar, the percentage and
// the file being installed.
#pragma once
#include <windows.h>

// Controls of the installation page the display writes into.
constexpr int CONTROL_CURRENT_FILE = 1008;
constexpr int CONTROL_PROGRESS_BAR = 1009;
constexpr int CONTROL_PERCENT = 1010;

// Prepares the installation page's bar for percentages.
void init_progress(HWND page);

// Both write into page_window while it exists.
void show_progress(int percent);
void show_current_file(const char* path);
