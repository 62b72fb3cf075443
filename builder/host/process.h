// The builder's process on its host: its own file, its arguments, its
// terminal, and the programs it runs (osslsigncode).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvex::build::host {

// The running builder's own file ("" when the system does not say).
std::string own_program_path();
// The command line in UTF-8 (on Windows read again as the wide text the
// system keeps, so that names in any script survive).
std::vector<std::string> arguments(int argc, char** argv);
// True when standard error is a terminal that takes the progress line's
// control sequences.
bool progress_terminal();

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t physical_memory();

// The program `name` in a folder of PATH (on Windows also `name`.exe; on
// Linux without PATH /usr/local/bin, /usr/bin, /bin), as run_program takes
// it; empty when none is there. The current folder is never searched.
std::string find_program(const std::string& name);
// Runs args[0] with the rest as its arguments (each passed as one, never
// through a shell), its standard input empty and both output streams into
// `output`. True when it ended with 0; false with `error` empty when it
// ran and failed, with a reason when it could not be started.
bool run_program(const std::vector<std::string>& args, std::string* output, std::string* error);

}  // namespace orvex::build::host
