// The modes of the probe. Each gets the arguments after its name (and the
// package path, for modes that read a package) and returns the exit code.
#pragma once

// orvex-probe version: exit code os_kind | is_nt.
int probe_version(int argc, char** argv);
// orvex-probe hold FILE: opens FILE for reading and writing without sharing,
// prints "held" (or "failed"), and keeps it open until standard input ends.
int probe_hold(int argc, char** argv);
// orvex-probe PACKAGE resolve [--language N]: one JSON object with the
// languages, texts and item destinations of the package.
int probe_resolve(const char* package, int argc, char** argv);
