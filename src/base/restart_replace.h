// Replacing or deleting a file at the next start of Windows, for files in
// use: the delayed move on NT, the "Rename" section of WININIT.INI on
// Windows 95, 98 and Me.
#pragma once

// With a target: at the next start, source replaces target. Without one
// (null): source is deleted. True when the request was recorded; false when
// the system refused it or, on Windows 9x, a short name could not be had.
bool replace_at_restart(const char* target, const char* source);
