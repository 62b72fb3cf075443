// Each shortcut an installation made, its target started once with a time
// limit: it ran when it ended with 0 or still ran at the limit.
#pragma once
#include <string>
#include <vector>

#include "try/report.h"
#include "try/sandbox.h"

namespace orvex::build {

// The targets of the .lnk files the changes add, one run per distinct
// target (path, arguments, folder); all run side by side.
std::vector<TargetRun> run_shortcut_targets(Sandbox& sandbox, const std::string& driver,
                                            const Changes& installed, double seconds);

}  // namespace orvex::build
