// The uninstaller's command line (pure). Users give /Q; the other switches
// are how the first process hands the run to its copy in the temporary
// folder: handle values that mean something only in a copy that inherited
// those handles from the first process.
#pragma once
#include <stdint.h>

#include "base/path_ops.h"

struct UninstallSwitches {
  bool quiet;            // /Q: ask nothing
  bool copy;             // /H given: started by the first process
  uint32_t wait_handle;  // /W<n>: the first process, to wait for its end
  uint32_t result_pipe;  // /R<n>: where the copy reports its exit code
  uint32_t handover;     // /H<n>: the pipe that carries the uninstaller's own path
};

// Reads the switches that follow the program's name in `command_line`.
// The name is quoted, or `own_path` itself, or up to the first space that
// a switch or the end follows. False for a switch it does not know or a
// value that does not fit.
bool parse_switches(const char* command_line, const char* own_path, UninstallSwitches* out);
