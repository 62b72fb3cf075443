// Checks of texts that the engine turns into paths on the target system.
#pragma once
#include <cstddef>
#include <string>

#include "project/diagnostics.h"

namespace orvex::build {

// Every path variable in a text that the engine expands must be known.
void check_variables(const std::string& text, const Where& where, Diagnostics& diag);

// The text, expanded on a typical system, must fit a buffer of `buffer`
// bytes with its terminating zero; `what` names it in the error.
void check_fits(const std::string& text, size_t buffer, const Where& where, Diagnostics& diag,
                const std::string& what, const std::string& install_dir = "");

// Windows compares names without letter case.
std::string lower(std::string s);

}  // namespace orvex::build
