// orvex-build try SETUP: the setup installed, its shortcuts' targets
// started and its uninstaller run in a throwaway Wine prefix, with what
// each left reported. Linux only (Wine and Xvfb are its Windows).
#pragma once
#include <string>

namespace CLI {
class App;
}

namespace orvex::build {

struct TryOptions {
  std::string setup;
  std::string script;  // the publisher's driver script; empty: every default
  std::string shots;   // empty: try-shots beside the setup
  bool keep = false;
  bool json = false;
  bool quiet = false;
  bool silent = false;
};

// Adds the command to the builder's command line.
CLI::App* add_try_command(CLI::App& app, TryOptions* options);

// Runs it: 0 passed, 1 failed (with the reasons), 2 a wrong command line.
int run_try(const TryOptions& options);

}  // namespace orvex::build
