// The run after a restart: the programs that a run needing the restart left
// for it, started by the copy registered under RunOnce (/B).
#pragma once

// True when the active item list holds an item to start after the restart:
// one of stage 1 or 2 marked for after the restart, or any of a later stage.
bool needs_resume_after_restart();

// Loads the package of the copy, makes language resume_language_number - 1
// active and starts the programs of stages 1 to 3 that were left, without
// any window. False when the package does not load or has no language of
// that number.
bool resume_after_restart();
