// A shell link saved as a file, through the shell's link object.
#pragma once
#include <windows.h>

// Saves a link to `target` at `shortcut` (a buffer of 260 bytes whose
// extension is corrected to the one the shell saved it with). `saved`
// (260 bytes) receives the path the shell reports, or "". `arguments` may
// be null; an empty `icon` with index 0 sets no icon. Returns the COM
// result: negative on failure.
HRESULT create_shell_link(char* saved, const char* target, char* shortcut, const char* arguments,
                          const char* icon, int icon_index, int show_command);
