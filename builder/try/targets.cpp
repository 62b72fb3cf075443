/*
 * Starts what the newly added shortcuts point at and records how each start went. A first pass
 * reads the .lnk files on the host and folds equal ones into one run, a second starts the runs
 * through a driver session each, and a third waits for them in turn against one shared deadline. A
 * failure is written to the problem of its own run, and the other runs go on.
 */
#include "try/targets.h"

#include <strings.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "try/driver_session.h"
#include "try/snapshot.h"
#include "try/text_forms.h"

namespace orvex::build {

namespace {

bool is_program(const std::string& path) {
  size_t dot = path.rfind('.');
  // A dot in a folder's name starts no extension: in C:\app.v2\run a backslash follows the last
  // dot, so this is no program.
  if (dot == std::string::npos || path.find('\\', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot);
  return strcasecmp(ext.c_str(), ".exe") == 0 || strcasecmp(ext.c_str(), ".com") == 0;
}

// A program starts as it is; a document (or a batch file) opens as the
// shell opens it, through start.exe, which waits for what it opened.
std::string start_line(const std::string& target, const std::string& arguments) {
  std::string line = is_program(target)
                         ? "\"" + target + "\""
                         : "C:\\windows\\system32\\start.exe /wait \"" + target + "\"";
  return line + (arguments.empty() ? "" : " " + arguments);
}

}  // namespace

std::vector<TargetRun> run_shortcut_targets(Sandbox& sandbox, const std::string& driver,
                                            const Changes& installed, double seconds) {
  std::vector<TargetRun> runs;
  for (const FileChange& f : installed.files) {
    if (f.how != How::added || f.folder || f.path.size() < 4 ||
        strcasecmp(f.path.c_str() + f.path.size() - 4, ".lnk") != 0)
      continue;
    std::ifstream in(host_path(sandbox, f.path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    TargetRun run;
    run.shortcuts.push_back(f.path);
    // A shortcut that cannot be read keeps a run of its own with the reason; the merging below
    // passes over runs that have a problem.
    if (!read_shell_link(bytes.str(), &run.link, &run.problem)) {
      runs.push_back(run);
      continue;
    }
    bool same = false;
    for (TargetRun& r : runs)
      if (r.problem.empty() && r.link.target == run.link.target &&
          r.link.arguments == run.link.arguments && r.link.folder == run.link.folder) {
        r.shortcuts.push_back(f.path);
        same = true;
      }
    if (!same) runs.push_back(run);
  }

  // Started side by side, each watched by a driver of its own.
  std::vector<std::unique_ptr<DriverSession>> drivers;
  // Taken before the first start, so the time spent starting the later programs counts against the
  // limit too.
  auto started = std::chrono::steady_clock::now();
  for (TargetRun& r : runs) {
    // Made even for a run that already has a problem, so that drivers[i] belongs to runs[i] in the
    // loop below.
    drivers.push_back(std::make_unique<DriverSession>(sandbox, driver));
    if (!r.problem.empty()) continue;
    DriverSession& d = *drivers.back();
    std::string reply, folder, line;
    if (!utf8_to_ansi(r.link.folder, &folder) ||
        !utf8_to_ansi(start_line(r.link.target, r.link.arguments), &line)) {
      r.problem = "its path does not fit the programs' code page";
      continue;
    }
    if (!d.open(&reply)) {
      r.problem = "the UI driver did not start: " + reply;
      continue;
    }
    if (!folder.empty() && !d.send("cd " + folder, &reply)) {
      r.problem = "its working folder cannot be entered: " + ansi_to_utf8(reply);
      continue;
    }
    if (!d.send("start " + line, &reply)) {
      r.problem = "could not be started: " + ansi_to_utf8(reply);
      continue;
    }
    r.started = true;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    TargetRun& r = runs[i];
    if (!r.started) continue;
    // What is left of the one limit: with 5 seconds and 1.5 of them gone, 3500 ms. Waiting for
    // earlier runs uses it up as well, and once it has passed the driver is asked to wait 0 ms.
    double left =
        seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long ms = left > 0 ? (long)(left * 1000) : 0;
    std::string reply;
    if (drivers[i]->send("wait-exit " + std::to_string(ms), &reply, left + 60)) {
      // The number follows the word exit and its space, so "exit 3" gives 3.
      r.exit_code = atol(reply.c_str() + strlen("exit "));
    } else if (reply.find("wait-exit: still running") != std::string::npos) {
      r.still_running = true;  // the driver ends it as it goes
    } else {
      r.problem = "its run could not be watched: " + ansi_to_utf8(reply);
    }
    drivers[i]->close();
  }
  return runs;
}

}  // namespace orvex::build
