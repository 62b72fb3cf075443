// How a run picks its language: the body of CHUNK_LANGUAGE_CHOICE, for
// projects of several languages.
#pragma once
#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// Whether the package carries the chunk (and the dialog's texts).
bool writes_language_choice(const Project& project);
bool shows_language_dialog(const Project& project);

// Fills plan.language_choice from the planned languages; empty when the
// package carries no chunk.
void plan_language_choice(Plan& plan, Diagnostics& diag);

}  // namespace orvex::build
