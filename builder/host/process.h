// The builder's process on its host: its own file, its arguments, its
// terminal.
#pragma once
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

}  // namespace orvex::build::host
