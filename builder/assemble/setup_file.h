// The bytes of setup.exe: the engine, then the package with its chunks in
// the order the engine reads them and part 0 of the data area.
#pragma once
#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// False (with an error) when an item list cannot be written or the engine
// is too big for the package to be found.
bool write_setup_file(const Plan& plan, const DataAreaPlan& area, const Bytes& first_part, Bytes* setup,
                      Diagnostics& diag);

}  // namespace orvex::build
