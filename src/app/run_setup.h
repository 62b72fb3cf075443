// The whole run of the setup, in the order of its phases.
#pragma once
#include <windows.h>

// The whole run; returns the process exit code.
int run_setup(HINSTANCE instance, const char* command_line, int show_command);
