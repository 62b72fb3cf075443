// A test probe that runs parts of the engine in a process of its own.
//   orvex-probe version                        exit code: os_kind | is_nt
//   orvex-probe hold FILE [--share-read]       holds FILE open without sharing
//                                              (or for reading, sharing reads)
//   orvex-probe record FOLDER ARG... [--until FILE]
//                                              records how it was started
//   orvex-probe command-line EXE_NAME          the command line of a running program
//   orvex-probe started-by FILE                what started the probe, and its windows
//   orvex-probe at-restart REQUEST...          schedules replacements at restart
//   orvex-probe PACKAGE resolve [--language N] JSON report of the package
//   orvex-probe PACKAGE install [options]      installs the package, JSON report
#include <stdio.h>
#include <string.h>

#include "probe_modes.h"

namespace {

struct Mode {
  const char* name;
  int (*run)(int argc, char** argv);
};

struct PackageMode {
  const char* name;
  int (*run)(const char* package, int argc, char** argv);
};

const Mode modes[] = {
    {"version", probe_version},       {"hold", probe_hold},
    {"record", probe_record},         {"command-line", probe_command_line},
    {"started-by", probe_started_by}, {"at-restart", probe_at_restart},
};

const PackageMode package_modes[] = {
    {"resolve", probe_resolve},
    {"install", probe_install},
};

int usage() {
  fprintf(stderr,
          "usage: orvex-probe version\n"
          "       orvex-probe hold FILE [--share-read]\n"
          "       orvex-probe record FOLDER ARG... [--until FILE]\n"
          "       orvex-probe command-line EXE_NAME\n"
          "       orvex-probe started-by FILE\n"
          "       orvex-probe at-restart SOURCE[>TARGET]...\n"
          "       orvex-probe PACKAGE resolve [--language N]\n"
          "       orvex-probe PACKAGE install [--language N] [--dir FOLDER] [--answers LIST]\n"
          "                                   [--cancel-after-pumps N] [--accept-damaged]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Reports go out in blocks: unbuffered output to a pipe costs one system
  // call per character under Wine.
  static char output[1 << 16];
  setvbuf(stdout, output, _IOFBF, sizeof output);
  if (argc < 2) return usage();
  for (const Mode& m : modes)
    if (strcmp(argv[1], m.name) == 0) return m.run(argc - 2, argv + 2);
  if (argc >= 3)
    for (const PackageMode& m : package_modes)
      if (strcmp(argv[2], m.name) == 0) return m.run(argv[1], argc - 3, argv + 3);
  return usage();
}
