// The body of CHUNK_VOLUME_DIGESTS: the SHA-256 of each volume file as it
// will be written (its u32 length, then its part of the data area).
#pragma once
#include <string>

#include "assemble/plan.h"

namespace orvex::build {

// The chunk's body for the plan's volume files, with every digest 0: the
// size the package will have, before the data is hashed.
Bytes volume_digests_placeholder(const Plan& plan);

// The chunk's body with the digests of the volume files; false with a
// reason when the spool cannot be read.
bool volume_digests(const Plan& plan, Bytes* body, std::string* error);

}  // namespace orvex::build
