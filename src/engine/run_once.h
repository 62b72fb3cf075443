// Commands that Windows runs once at its next start (the RunOnce key).
// Component registrations after a restart and the resuming copy of the
// setup share the value names, numbered by launch_counter.
#pragma once

enum RunOnceResult {
  RUN_ONCE_STORED,        // the command is under the first free name
  RUN_ONCE_NAMES_TAKEN,   // every name up to the limit exists: nothing stored
  RUN_ONCE_NO_KEY,        // the key opens neither for the machine nor the user
  RUN_ONCE_WRITE_FAILED,  // a free name was found but the value was refused
};

// Stores the command under the machine's RunOnce key, or the user's when the
// machine's cannot be opened or created.
RunOnceResult store_run_once_command(const char* command);
