// From a project to setup.exe: texts, layouts, items, payload, chunks, and
// the files written atomically.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "payload/store.h"
#include "project/diagnostics.h"
#include "project/project.h"

namespace orvex::build {

struct BuildOptions {
  std::string project;      // project file
  std::string output;       // overrides build.output; empty: the project's
  std::string stub;         // the engine; empty: found beside orvex-build
  std::string uninstaller;  // orvex-uninstall.exe; empty: the project's, else beside orvex-build
  std::string payload;      // overrides build.payload; empty: the project's
  int threads = 0;          // 0: all cores
  // Signing; each takes the place of its key in [sign].
  std::string sign;                // the PKCS#12 file
  std::string sign_password_file;  // its password, the file's first line
  std::string timestamp;           // an RFC 3161 time-stamp server
  // Called about five times a second while the payload is read and compressed.
  std::function<void(const char* phase, const Progress&)> on_progress;
};

struct BuildSummary {
  std::string output;
  std::string payload;  // the folder the file patterns were matched in
  uint64_t output_size = 0;
  std::vector<std::string> volumes;
  std::vector<uint64_t> volume_sizes;
  size_t languages = 0;
  size_t items = 0;    // records over all languages
  size_t files = 0;    // distinct source files
  size_t entries = 0;  // stored entries (identical contents once)
  uint64_t payload_bytes = 0;
  uint64_t packed_bytes = 0;
  int threads = 0;
  bool signed_output = false;  // setup.exe and its uninstaller carry signatures
};

// Builds; problems go to `diag` (the build failed when diag.failed()).
// Nothing is left on disk when it fails.
void build_setup(const BuildOptions& options, Diagnostics& diag, BuildSummary* summary);

// The stub beside the running program (or in its build tree); for a
// per-user setup the one whose manifest asks for the invoker's rights,
// orvex-stub-user.exe.
std::string default_stub_path(bool per_user = false);

// The same for the uninstaller, orvex-uninstall.exe (orvex-uninstall-user.exe).
std::string default_uninstaller_path(bool per_user = false);

// A per-user setup's programs start without elevation: an error naming
// `wanted` when the program's manifest asks for an administrator's rights
// (or for the highest the user has, which asks an administrator too).
void check_runs_as_invoker(const std::string& path, const char* what, const char* wanted,
                           Diagnostics& diag);

}  // namespace orvex::build
