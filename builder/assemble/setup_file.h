// The bytes of setup.exe up to its part of the data area: the engine, then
// the package with its chunks in the order the engine reads them.
#pragma once
#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// False (with an error) when an item list cannot be written or the engine
// is too big for the package to be found.
bool write_setup_file(const Plan& plan, const DataAreaPlan& area, uint64_t first_part_size,
                      Bytes* head, Diagnostics& diag);

}  // namespace orvex::build
