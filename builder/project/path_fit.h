// How long a path text of the package becomes on a typical system: the
// engine's own expansion of path variables, fed with the folders of a
// typical Windows installation, so that texts too long for the engine's
// buffers are found at build time.
#pragma once
#include <string>
#include <vector>

namespace orvex::build {

// The expansion; `install_dir` stands for #InstallDir#.
std::string typical_expansion(const std::string& text, const std::string& install_dir = "");

// Names between two "#" that are no path variable of the engine (they would
// expand to nothing).
std::vector<std::string> unknown_variables(const std::string& text);

// Why Windows would refuse one file or folder name (empty when it would
// not): characters it does not allow, device names such as "CON" or
// "lpt1.txt", and names ending in a dot or a space.
std::string windows_name_problem(const std::string& name);

}  // namespace orvex::build
