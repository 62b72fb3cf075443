// The passes of a build, in the order the driver runs them. Each reports
// to `diag`; the build stops after a pass that failed.
#pragma once
#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// Per language: texts encoded and checked, options, page sequence.
void plan_languages(Plan& plan, Diagnostics& diag);
// Patterns to payload files, every file read once, records per language.
void plan_items(Plan& plan, Diagnostics& diag);
// Identical contents once, compressed on all threads.
void plan_entries(Plan& plan, Diagnostics& diag);
// The wizard's layout, its pictures and the background pictures.
void plan_pictures(Plan& plan, Diagnostics& diag);
// The settings header, message tables, uninstall registry blocks; the engine.
void plan_chunks(Plan& plan, Diagnostics& diag);
// The data area over the setup file and the volume files, and the setup
// file's bytes.
void plan_volumes(Plan& plan, Diagnostics& diag);

}  // namespace orvex::build
