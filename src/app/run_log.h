// The install log's lines about the run as a whole: what runs where, and
// how it ended.
#pragma once

// The engine's version, the command line and the Windows version.
void log_run_start(const char* command_line);

// The package file and its size, and the language the run starts in.
void log_package();

// The outcome: the result code with its message, a stop by the user, the
// restart need, the exit code.
void log_run_end(bool ran, int exit_code);
