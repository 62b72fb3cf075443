// Helpers of the installation tests: a folder of the test's own, file
// contents, the probe's install report, and the restart requests recorded
// in the prefix.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "json_reader.h"

// A new folder under the temporary folder, removed with everything in it
// (read-only files included) when the object goes.
class TestFolder {
 public:
  explicit TestFolder(const char* name);
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

void remove_tree(const std::string& path);
bool write_bytes(const std::string& path, const std::string& bytes);
// The whole file; "<missing>" when it cannot be read.
std::string read_bytes(const std::string& path);
bool exists(const std::string& path);
bool is_read_only(const std::string& path);
// Everything below a folder, as paths relative to it (folders too when
// `with_folders`), in the order the folders list them.
std::vector<std::string> tree_below(const std::string& folder, bool with_folders);
// Names in a folder matching a pattern such as "*.$$?".
std::vector<std::string> matching(const std::string& folder, const char* pattern);

// The probe's install mode on a package; the report, and the exit code.
JsonValue probe_install(const std::string& package, const std::string& options,
                        int* exit_code = nullptr, const std::string& probe = "");
// The status of item `index` of a report.
int64_t status_of(const JsonValue& report, size_t index);

// One request of the system's pending file operations: source, and target
// (empty for a deletion), as Windows names them ("\??\C:\...").
struct PendingRename {
  std::string source, target;
  bool replace_existing;
};
std::vector<PendingRename> pending_renames();
// Puts the recorded requests back as they were when the object was made.
class PendingRenamesGuard {
 public:
  PendingRenamesGuard();
  ~PendingRenamesGuard();

 private:
  std::vector<char> saved_;
  bool had_value_ = false;
};

// Waits for the uninstaller's copies in the temporary folder to end (the
// first process ends before its copy does).
void wait_for_uninstaller_copies();

// The NT form of a path in the pending operations.
std::string nt_path(const std::string& path);

// Installs the package loaded in this process into `folder` the way the
// installation page drives it, then completes or discards the kept
// temporary files. Returns result_code.
int install_loaded(const std::string& folder);
