/*
 * Takes a setup through installing, starting and uninstalling in a sandbox and reports what it
 * changed and what it left. The command line and its paths are checked first, so that a wrong call
 * ends with 2 before anything is made on disk. From then on the order matters: a snapshot, the
 * install, a second snapshot, the shortcuts' targets, the uninstallers and a last snapshot, with
 * both comparisons made against the first. One TryReport gathers the outcome of the steps, while a
 * failure of the sandbox, of the installing driver session's start or of a snapshot ends the run
 * with 1 and no report.
 */
#include "try/try_command.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/own_programs.h"
#include "try/gallery_page.h"
#include "try/process.h"
#include "try/sandbox.h"
#include "try/snapshot.h"
#include "try/targets.h"
#include "try/text_forms.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// One limit for all targets together, since they run side by side; the report carries it too.
constexpr double TARGET_SECONDS = 5;
constexpr double UNINSTALL_GRACE_SECONDS = 30;
const char* const INSTALL_HINT =
    "on Debian: dpkg --add-architecture i386 && apt-get update && apt-get install wine wine32 xvfb";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "orvex-build try: %s\n", message.c_str());
  return 2;
}

int run_error(const std::string& message) {
  std::fprintf(stderr, "orvex-build try: %s\n", message.c_str());
  return 1;
}

bool read_file(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return !in.bad();
}

// The pictures and page an earlier run left in the folder (only those, and
// only where its page shows it was one).
void remove_earlier_pictures(const fs::path& folder) {
  // Two digits or more, a dash, anything, then .png: 01-welcome.png matches and 1-welcome.png does
  // not.
  static const std::regex picture("[0-9][0-9]+-.*\\.png");
  std::string page;
  // Without a page that bears this command's title nothing is removed, so a folder of other
  // pictures named by --shots keeps them.
  if (!read_file((folder / "index.html").string(), &page) ||
      page.find("<title>orvex-build try: ") == std::string::npos)
    return;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && (std::regex_match(name, picture) || name == "index.html"))
      fs::remove(it->path(), ec);
  }
}

// The entries' uninstall commands, each run as Windows runs it, its
// questions answered.
void run_uninstallers(Sandbox& sandbox, const std::string& driver, const Snapshot& installed,
                      Gallery* gallery, TryReport* r,
                      const std::function<void(const std::string&)>& progress) {
  // An entry that cannot be run is still recorded, with the reason as its problem, and the next
  // one follows.
  for (const std::string& key : added_uninstall_entries(r->installed_changes)) {
    UninstallRun u;
    u.entry = short_key(key);
    auto values = installed.registry.find(key);
    std::string data;
    // A missing key or a missing value leaves data empty. The installed snapshot is used because
    // it was taken before any uninstaller could remove the entry.
    if (values != installed.registry.end()) {
      auto v = values->second.find("UninstallString");
      if (v != values->second.end()) data = v->second;
    }
    std::string command;
    if (!text_data(data, &u.command) || u.command.empty()) {
      u.walk.problem = "the entry has no UninstallString";
    } else if (!utf8_to_ansi(u.command, &command)) {
      u.walk.problem = "its UninstallString does not fit the programs' code page";
    } else {
      progress("uninstalling: " + u.command);
      // Each entry has a session of its own, which ends with this block and so before the next
      // uninstaller starts.
      DriverSession d(sandbox, driver);
      std::string error;
      if (!d.open(&error)) {
        u.walk.problem = error;
      } else {
        // Its copy in the temporary folder goes on after the first process.
        u.walk = walk(d, {command, WalkMode::defaults, {}, "uninstall", UNINSTALL_GRACE_SECONDS},
                      gallery);
      }
    }
    // Recorded even with a problem, which matters to run_try: it takes its last snapshot only when
    // this list has entries.
    r->uninstalls.push_back(u);
  }
}

}  // namespace

CLI::App* add_try_command(CLI::App& app, TryOptions* o) {
  CLI::App* c = app.add_subcommand(
      "try",
      "Test a setup end to end in a throwaway Wine prefix: install it through its wizard, start "
      "its shortcuts' targets, run its uninstaller, and report what each left");
  c->add_option("setup", o->setup, "The setup file (setup.exe)")->required();
  c->add_option("--script", o->script,
                "A UI driver script to walk the wizard with (without start); the defaults "
                "finish what it leaves");
  c->add_option("--shots", o->shots,
                "Where to put the pictures of every page and index.html (default: try-shots "
                "beside the setup)");
  c->add_flag("--keep", o->keep, "Keep the Wine prefix afterwards (its path is printed)");
  c->add_flag("--json", o->json, "Print the whole report as one JSON object");
  c->add_flag("-q,--quiet", o->quiet, "Print only the verdict and its reasons");
  c->add_flag("--silent", o->silent, "Install with setup.exe /Q instead of walking the wizard");
  c->footer(
      "Needs wine (32-bit) and Xvfb. Exit status: 0 passed, 1 failed (with the reasons), 2 a "
      "wrong command line.");
  return c;
}

int run_try(const TryOptions& o) {
  auto began = std::chrono::steady_clock::now();
  std::error_code ec;
  // Made absolute because windows_path only puts Z: in front: /home/a/setup.exe becomes
  // Z:\home\a\setup.exe, while a relative path would depend on the current folder of that drive.
  fs::path setup = fs::absolute(o.setup, ec).lexically_normal();
  if (!fs::is_regular_file(setup, ec)) return usage_error(o.setup + " is not a setup file");
  std::string setup_windows;
  if (!windows_path(setup.string(), &setup_windows))
    return usage_error(o.setup +
                       ": Windows cannot name this path (a quote, a control character, "
                       "or a character outside Windows-1252)");
  if (o.silent && !o.script.empty()) return usage_error("--silent walks no --script");
  std::vector<std::string> script;
  if (!o.script.empty()) {
    std::string text, why;
    if (!read_file(o.script, &text)) return usage_error("cannot read " + o.script);
    if (!read_walk_script(text, &script, &why)) return usage_error(o.script + ": " + why);
  }
  // The default needs no further work, as the setup's path is absolute already.
  fs::path shots = o.shots.empty() ? setup.parent_path() / "try-shots"
                                   : fs::absolute(o.shots, ec).lexically_normal();
  std::string shots_windows;
  if (!windows_path(shots.string(), &shots_windows))
    return usage_error(shots.string() +
                       ": Windows cannot name this path (a quote, a control "
                       "character, or a character outside Windows-1252)");

  // Looked for before the pictures folder is touched, so a run that cannot start for want of a
  // tool leaves the earlier pictures in place.
  for (const char* tool : {"wine", "wineserver", "Xvfb"})
    if (find_in_path(tool).empty())
      return run_error(std::string(tool) + " is not installed; " + INSTALL_HINT);
  std::string driver = host::own_program("orvex-uidriver.exe");
  if (!fs::is_regular_file(driver, ec))
    return run_error("the UI driver " + driver +
                     " is missing (orvex-build installs it beside "
                     "orvex-stub.exe, in /usr/share/orvex)");
  fs::create_directories(shots, ec);
  if (!fs::is_directory(shots, ec)) return run_error("cannot make " + shots.string());
  remove_earlier_pictures(shots);

  auto progress = [&](const std::string& line) {
    // Goes to stderr, so that stdout holds only the report and the output of --json can be parsed.
    if (!o.quiet) std::fprintf(stderr, "orvex-build try: %s\n", line.c_str());
  };
  // A write to a pipe whose reader has gone now fails with an error; by default the signal would
  // kill the process before sandbox.end() could run.
  signal(SIGPIPE, SIG_IGN);
  Sandbox sandbox(o.keep, progress);
  // Declared after the sandbox and so destroyed before it, since the callback refers to the
  // sandbox.
  SignalGuard guard([&](int sig) {
    std::fprintf(stderr, "orvex-build try: %s: ending the run\n", strsignal(sig));
    sandbox.end();
  });
  TryReport r;
  r.setup = setup.string();
  // Goes by the commands read from the script and not by the option, so a script that yields none
  // is walked as the defaults.
  r.mode = o.silent ? WalkMode::silent : script.empty() ? WalkMode::defaults : WalkMode::script;
  r.target_seconds = TARGET_SECONDS;
  r.shots_folder = shots.string();
  r.page = (shots / "index.html").string();
  Gallery gallery(shots.string(), shots_windows + "\\");
  std::string error;
  // Ends the sandbox before the message is printed, and gives the exit status for the caller to
  // return. Nothing of the report is printed on this way out.
  auto fail = [&](const std::string& why) {
    sandbox.end();
    return run_error(why);
  };
  if (!sandbox.start(&error)) return fail(error);
  // The first snapshot has to come before the setup runs: what a fresh prefix holds is then on
  // both sides of each comparison and does not count as a change.
  Snapshot before, installed;
  if (!take_snapshot(sandbox, &before, &error)) return fail(error);

  progress(o.silent         ? "installing with /Q"
           : script.empty() ? "walking the wizard"
                            : "walking the wizard with " + o.script);
  {
    DriverSession d(sandbox, driver);
    if (!d.open(&error)) return fail(error);
    // The quotes keep a path with spaces in one piece, and they hold because windows_path has
    // refused a path that contains a quote.
    std::string command = "\"" + setup_windows + "\"" + (o.silent ? " /Q" : "");
    r.install = walk(d, {command, r.mode, script, "", 5}, &gallery);
  }  // what the setup started at its end and still runs ends here
  if (!take_snapshot(sandbox, &installed, &error)) return fail(error);
  r.installed_changes = compare(before, installed);

  progress("starting the shortcuts' targets");
  // Comes before the uninstallers, which may remove the very programs the shortcuts start.
  r.targets = run_shortcut_targets(sandbox, driver, r.installed_changes, TARGET_SECONDS);
  run_uninstallers(sandbox, driver, installed, &gallery, &r, progress);
  Snapshot after;
  // With no uninstall entry there was nothing to run, so the installed state stands for the final
  // one and two registry exports are spared.
  if (r.uninstalls.empty()) {
    after = installed;
  } else if (!take_snapshot(sandbox, &after, &error)) {
    return fail(error);
  }
  r.left = compare(before, after);
  // Renames that were waiting before the install are not the setup's. Source and destination must
  // both match, so a known source with a new destination counts as new.
  std::vector<PendingRename> earlier = pending_renames(before.registry);
  for (const PendingRename& p : pending_renames(after.registry)) {
    bool old = false;
    for (const PendingRename& e : earlier)
      old |= e.source == p.source && e.destination == p.destination;
    if (!old) r.at_restart.push_back(p);
  }
  // Works on both lists, so it has to follow the comparison and the loop that fills at_restart.
  drop_pending_deletions(r.at_restart, &r.left);
  r.compared = true;
  // What remains needs only the data gathered so far, so the sandbox ends before the verdict. With
  // --keep its prefix stays on disk, and the report names the path.
  sandbox.end();
  if (o.keep) r.kept_prefix = sandbox.prefix();
  r.shots = gallery.shots();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // The verdict comes before the page and the printed report, as both are made from r. A page that
  // cannot be written adds its reason afterwards, still ahead of the printing and the exit status.
  judge(&r);
  if (!write_gallery_page(r, &error)) r.reasons.push_back(error);
  if (o.json)
    std::printf("%s\n", report_json(r).dump(2).c_str());
  else
    std::printf("%s", report_text(r, o.quiet).c_str());
  return r.ok() ? 0 : 1;
}

}  // namespace orvex::build
