// The payload files of a build: what the [[files]] patterns match, each
// distinct file once, then every file read for its size, checksum, content
// hash and version resource.
#pragma once
#include <cstdint>

#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// Positions are 32-bit signed in the engine: no part and no installed file
// may reach 2 GiB.
constexpr uint64_t PART_LIMIT = 0x7FFFFFFF;

// Fills source_paths, want_version and matches; refuses files too big for
// the engine before anything is read.
void match_payload_files(Plan& plan, Diagnostics& diag);

// Fills sources, reading every file once (with progress).
void read_payload_files(Plan& plan, Diagnostics& diag);

}  // namespace orvex::build
