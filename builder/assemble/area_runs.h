// The stretches of the spool that make up a range of the data area:
// entries that lie one after the other in the spool form one run.
#pragma once
#include <cstdint>
#include <functional>

#include "assemble/plan.h"

namespace orvex::build {

// Calls `run` with each run's spool offset and length, in data-area order,
// for the `length` bytes of the data area from offset `from`; stops with
// false when `run` does.
bool for_each_area_run(const Plan& plan, uint64_t from, uint64_t length,
                       const std::function<bool(uint64_t spool_at, uint64_t size)>& run);

}  // namespace orvex::build
