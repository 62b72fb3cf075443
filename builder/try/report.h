// What a try run found, and its two forms: the text for people and the
// JSON object of --json.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "try/changes.h"
#include "try/shell_link.h"
#include "try/walk.h"

namespace orvex::build {

// One shortcut target, started once.
struct TargetRun {
  std::vector<std::string> shortcuts;  // the .lnk files that start it ("C:\...")
  ShellLink link;
  bool started = false;
  bool still_running = false;  // at the time limit (and ended then)
  long exit_code = 0;
  std::string problem;  // why it could not be read or started
  bool ok() const { return started && problem.empty() && (still_running || exit_code == 0); }
};

struct UninstallRun {
  std::string entry;    // the entry's key (short form)
  std::string command;  // its UninstallString
  WalkResult walk;
};

struct TryReport {
  std::string setup;
  WalkMode mode = WalkMode::defaults;
  WalkResult install;
  bool installed = false;
  Changes installed_changes;
  std::vector<TargetRun> targets;
  double target_seconds = 0;
  std::vector<UninstallRun> uninstalls;
  std::vector<PendingRename> at_restart;
  Changes left;
  bool compared = false;  // `left` holds a comparison
  std::vector<std::string> reasons;
  std::string shots_folder, page;
  std::vector<Shot> shots;
  std::string kept_prefix;
  double seconds = 0;
  bool ok() const { return reasons.empty(); }
};

// Fills `reasons` from what the run found.
void judge(TryReport* report);

nlohmann::ordered_json report_json(const TryReport& report);
// The whole report; with `brief`, the verdict and its reasons alone.
std::string report_text(const TryReport& report, bool brief);

// A change as one line: "+ C:\a.exe", "~ HKCU\Software\X: Name = old -> new".
std::string change_line(const FileChange& f);
std::string change_line(const KeyChange& k);
std::string change_line(const ValueChange& v);

}  // namespace orvex::build
