// Loading a package in a probe mode as the engine loads its own file.
#pragma once

// Loads PACKAGE as the setup file of the run and makes `language` active
// (-1: the package's default). Returns 0 when loaded; otherwise the exit
// code of the mode: 1 with {"loaded": false} reported for a package that
// does not load, 2 for a language the package does not have.
int load_probe_package(const char* package, int language);
