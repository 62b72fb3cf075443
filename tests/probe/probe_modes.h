// The modes of the probe. Each gets the arguments after its name (and the
// package path, for modes that read a package) and returns the exit code.
#pragma once

// orvex-probe version: exit code os_kind | is_nt.
int probe_version(int argc, char** argv);
// orvex-probe hold FILE [--share-read]: opens FILE for reading and writing
// without sharing (with --share-read: for reading, sharing reads, as a
// running program holds its file), prints "held" (or "failed"), and keeps it
// open until standard input ends.
int probe_hold(int argc, char** argv);
// orvex-probe record FOLDER ARG... [--until FILE]: writes FOLDER\<pid>.rec
// with its current folder, its command line and its arguments after FOLDER,
// one a line; with --until, first waits until FILE exists.
int probe_record(int argc, char** argv);
// orvex-probe command-line EXE_NAME: prints the command line of the first
// process running EXE_NAME (exit code 1 when there is none).
int probe_command_line(int argc, char** argv);
// orvex-probe started-by FILE: writes FILE with the command line of the
// process that started the probe, then the number of windows of the main
// class open meanwhile, one a line.
int probe_started_by(int argc, char** argv);
// orvex-probe at-restart REQUEST...: replace_at_restart for each SOURCE (a
// deletion) or SOURCE>TARGET; one JSON object with is_nt and the results.
int probe_at_restart(int argc, char** argv);
// orvex-probe PACKAGE resolve [--language N]: one JSON object with the
// languages, texts and item destinations of the package.
int probe_resolve(const char* package, int argc, char** argv);
// orvex-probe PACKAGE install [--language N] [--dir FOLDER] [--answers LIST]
// [--cancel-after-pumps N] [--accept-damaged]: installs the package without a
// wizard and reports result, questions and item outcomes as one JSON object.
int probe_install(const char* package, int argc, char** argv);
