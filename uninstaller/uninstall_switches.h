// The uninstaller's command line (pure). Users give /Q; the other switches
// are how the first process hands the run to its copy in the temporary
// folder.
#pragma once
#include <stdint.h>

#include "base/path_ops.h"

struct UninstallSwitches {
  bool quiet;                // /Q: ask nothing
  bool copy;                 // started by the first process (/O given)
  uint32_t wait_handle;      // /W<n>: the first process, to wait for its end
  uint32_t result_pipe;      // /R<n>: where the copy reports its exit code
  char original[PATH_SIZE];  // /O"path": the uninstaller's own file
};

// Reads the switches that follow the program's name in `command_line`.
// False for a switch it does not know or a value that does not fit.
bool parse_switches(const char* command_line, UninstallSwitches* out);
