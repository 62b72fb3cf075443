// The commands that read a setup file: inspect, verify and extract. Each
// reports its problems to `diag` and returns the exit code (0 ok, 1 a
// problem with the file, 2 a wrong command line); orvex-build registers and
// runs them from package_commands().
#pragma once
#include <string>
#include <vector>

#include "project/diagnostics.h"

namespace CLI {
class App;
}

namespace orvex::build {

// inspect: a listing (human or JSON) on stdout.
int inspect_command(const std::string& path, bool json, Diagnostics& diag);
// verify: decodes every stored entry and checks it against its records.
int verify_command(const std::string& path, bool quiet, Diagnostics& diag);
// extract: writes the files of one language (a number; empty: 0) below `dir`.
int extract_command(const std::string& path, const std::string& dir, const std::string& language,
                    bool quiet, Diagnostics& diag);

// What the command line of a package command gives.
struct PackageArgs {
  std::string setup;
  std::string dir;
  std::string language;
  bool json = false;
  bool quiet = false;
};

struct PackageCommand {
  const char* name;
  const char* summary;
  void (*add_arguments)(CLI::App& command, PackageArgs& args);
  int (*run)(const PackageArgs& args, Diagnostics& diag);
};

const std::vector<PackageCommand>& package_commands();

}  // namespace orvex::build
