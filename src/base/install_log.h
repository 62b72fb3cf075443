// The install log of /L: plain UTF-8 text appended to a file, one line per
// event with its local time stamp. Each line is written to the file when it
// is logged (nothing waits in the process), so a run that ends abruptly
// loses none. While no log is open (no /L, or after the run) logging does
// nothing, so every folder of the engine may log without asking.
#pragma once

// The longest text of one line, in ANSI bytes (wvsprintfA's limit); longer
// ones are cut.
constexpr unsigned LOG_TEXT_SIZE = 1024;

// Opens `path` (a file on a disk, never a device) for appending, creating it
// when missing; its full path replaces `path` (PATH_SIZE bytes) when it
// fits, so that copies of the run started elsewhere find it. False when it
// cannot be opened.
bool open_install_log(char* path);
void close_install_log();

// Appends one line: `format` with its arguments as wsprintfA takes them
// (%s, %d, %u, %lu, %X; "%.300s" to bound a text).
void log_line(const char* format, ...);
