// The texts the uninstaller shows: those of the installation's language
// from the chain's texts chunk, and its own English ones where the chunk
// has none (an older builder, or a chain refused before its texts were
// read).
#pragma once

#include "orvex/uninstall_format.h"
#include "uninstaller/chain_reader.h"

// Text `which` of `chain` (which may hold no texts), never null.
const char* uninstall_text(const UninstallChain& chain, orvex::UninstallText which);
