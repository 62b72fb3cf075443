// The window that lists what the uninstaller removes, line by line.
#pragma once

// Opens the window, captioned `title`; uninstall_run.window holds it.
void open_progress_window(const char* title);

// Adds a line, shows it and lets the window answer.
void progress_line(const char* line);

void close_progress_window();
