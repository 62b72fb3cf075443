// Writing setup.exe and its volume files: under temporary names first,
// renamed all at once at the end, so that a failed build leaves nothing.
#pragma once
#include <string>
#include <vector>

#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// True when none of `paths` (the setup file last) would replace a payload
// file, the project file or the engine; errors name the output's key.
bool outputs_spare_inputs(const Plan& plan, const std::vector<std::string>& paths,
                          Diagnostics& diag);

// Writes setup.exe to `output` and the volume files beside it, their data
// copied out of the spool; the names of the volume files go to
// `volume_paths`.
bool write_output_files(const Plan& plan, const std::string& output,
                        std::vector<std::string>* volume_paths, Diagnostics& diag);

}  // namespace orvex::build
