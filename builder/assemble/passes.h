// The passes of a build, in the order the driver runs them. Each reports
// to `diag`; the build stops after a pass that failed.
#pragma once
#include "assemble/plan.h"
#include "project/diagnostics.h"

namespace orvex::build {

// Whether the build signs (the command line over [sign]), checked before
// anything is read: the certificate, the password file, osslsigncode.
void plan_signing(Plan& plan, Diagnostics& diag);
// Signs the uninstaller image before it goes into the package (plan_items).
void sign_uninstaller(Plan& plan, Diagnostics& diag);
// False, with an error, when the engine carries a certificate table of its
// own: one that ends before the package cannot be a valid signature.
bool engine_unsigned(const Plan& plan, Diagnostics& diag);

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
