/*
 * Maps a range of the data area to spool stretches. It walks the entries in area order, clips each
 * to the range and keeps one run open, passing it on once the next piece is not adjacent in the
 * spool.
 */
#include "assemble/area_runs.h"

#include <algorithm>

namespace orvex::build {

bool for_each_area_run(const Plan& plan, uint64_t from, uint64_t length,
                       const std::function<bool(uint64_t spool_at, uint64_t size)>& run) {
  uint64_t at = 0, run_start = 0, run_length = 0;
  for (int entry : plan.area.order) {
    const StoredContent& s = plan.stored[entry];
    const uint64_t begin = std::max(from, at), end = std::min(from + length, at + s.packed_size);
    if (begin < end) {
      // With 10 bytes at spool 100, then 20 at 110, range 5 to 15 gives 105+5 and 110+5, joined as
      // one run of 10.
      const uint64_t spool_at = s.offset + (begin - at);
      if (run_length && run_start + run_length != spool_at) {
        if (!run(run_start, run_length)) return false;
        run_length = 0;
      }
      if (!run_length) run_start = spool_at;
      run_length += end - begin;
    }
    at += s.packed_size;
    if (at >= from + length) break;
  }
  return !run_length || run(run_start, run_length);
}

}  // namespace orvex::build
