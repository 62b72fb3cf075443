/*
 * Turns the findings of a try run into a verdict and writes them as JSON or as text. judge has to
 * run first, once the run's results are filled in: it sets `installed` and collects the reasons,
 * and an empty list of reasons is what counts as passed. report_json and report_text then only
 * read the report. Both take the changes in the groups that group_changes makes, and both spell
 * registry data through readable_data, so the two forms agree on the values they show.
 */
#include "try/report.h"

#include <strings.h>

#include <cstdio>

#include "orvex/pages.h"

namespace orvex::build {

namespace {

const char* how_word(How h) {
  return h == How::added ? "added" : h == How::removed ? "removed" : "changed";
}
char how_mark(How h) { return h == How::added ? '+' : h == How::removed ? '-' : '~'; }

// The empty name is the default value, shown as the export writes it. The JSON's value entries
// keep the empty name instead.
std::string value_name(const std::string& name) { return name.empty() ? "@" : name; }

bool shown(const WalkResult& w, int kind) {
  for (int k : w.pages)
    if (k == kind) return true;
  return false;
}

// Makes text from a window fit on one line of the report: "a\r\nb" becomes "a b".
std::string joined_lines(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? ' ' : c;
  }
  return out;
}

// The first few changes by name, for a reason on one line.
std::string named(const Changes& c) {
  // Files, keys and values go into one list in this order, so the limit of eight counts over all
  // of them, and files come first when it cuts.
  std::vector<std::string> names;
  for (const FileChange& f : c.files) names.push_back(f.path + (f.folder ? "\\" : ""));
  for (const KeyChange& k : c.keys) names.push_back(short_key(k.key));
  for (const ValueChange& v : c.values)
    names.push_back(short_key(v.key) + ": " + value_name(v.name));
  std::string out;
  for (size_t i = 0; i < names.size() && i < 8; ++i) out += (i ? ", " : "") + names[i];
  // Eleven names give the first eight and then " and 3 more".
  if (names.size() > 8) out += " and " + std::to_string(names.size() - 8) + " more";
  return out;
}

nlohmann::ordered_json changes_json(const Changes& c) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array(),
                         keys = nlohmann::ordered_json::array(),
                         values = nlohmann::ordered_json::array();
  for (const FileChange& f : c.files)
    files.push_back({{"path", f.path}, {"how", how_word(f.how)}, {"folder", f.folder}});
  for (const KeyChange& k : c.keys)
    keys.push_back({{"key", short_key(k.key)}, {"how", how_word(k.how)}});
  for (const ValueChange& v : c.values) {
    nlohmann::ordered_json j = {
        {"key", short_key(v.key)}, {"name", v.name}, {"how", how_word(v.how())}};
    // A missing side becomes null. A value that holds an empty string is not missing: its data is
    // still the two quotes of the export. The explicit ordered_json makes the whole expression a
    // JSON value, so that nullptr comes out as null.
    j["before"] = v.before.empty() ? nullptr : nlohmann::ordered_json(readable_data(v.before));
    j["after"] = v.after.empty() ? nullptr : nlohmann::ordered_json(readable_data(v.after));
    values.push_back(j);
  }
  return {{"files", files}, {"keys", keys}, {"values", values}};
}

nlohmann::ordered_json groups_json(const Changes& c) {
  // Starts as an object so that no groups at all give {} and not null. A group without changes
  // still gets its entry here, while changes_text leaves it out.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const ChangeGroup& g : group_changes(c)) j[g.name] = changes_json(g.changes);
  return j;
}

nlohmann::ordered_json walk_json(const WalkResult& w) {
  nlohmann::ordered_json pages = nlohmann::ordered_json::array(),
                         boxes = nlohmann::ordered_json::array();
  for (int k : w.pages) pages.push_back(walk_page_name(k));
  for (const SeenBox& b : w.boxes)
    boxes.push_back(
        {{"caption", b.caption}, {"buttons", b.buttons}, {"text", b.text}, {"answer", b.answer}});
  nlohmann::ordered_json j = {{"ended", w.ended}};
  // A walk that did not end has no exit code to report, so it gets null and not the number the
  // field happens to hold.
  j["exit_code"] = w.ended ? nlohmann::ordered_json(w.exit_code) : nullptr;
  j["pages"] = pages;
  j["boxes"] = boxes;
  // The key is absent when no finish page was seen, which differs from a finish page with empty
  // text.
  if (w.finish_page) j["finish_text"] = w.finish_text;
  j["problem"] = w.problem.empty() ? nullptr : nlohmann::ordered_json(w.problem);
  return j;
}

// Finds the target that a shortcut file starts, by its exact path; null for any file that no
// target lists. The pointer is into `r` and lives as long as it does.
const TargetRun* target_of(const TryReport& r, const std::string& shortcut) {
  for (const TargetRun& t : r.targets)
    for (const std::string& s : t.shortcuts)
      if (s == shortcut) return &t;
  return nullptr;
}

std::string target_outcome(const TargetRun& t, double limit) {
  // The problem comes first because the other fields tell nothing useful about a target that could
  // not be read or started.
  if (!t.problem.empty()) return t.problem;
  if (t.still_running) {
    char s[64];
    snprintf(s, sizeof s, "ran, still running after %.0f s (ended then)", limit);
    return s;
  }
  return "ran, ended with exit code " + std::to_string(t.exit_code);
}

void changes_text(const TryReport& r, const Changes& c, std::string* out) {
  if (c.empty()) {
    *out += "  nothing\n";
    return;
  }
  for (const ChangeGroup& g : group_changes(c)) {
    if (g.changes.empty()) continue;
    *out += std::string("  ") + g.title + ":\n";
    for (const FileChange& f : g.changes.files) {
      *out += "    " + change_line(f);
      // Added files alone are looked up. A shortcut's line then goes on with its target and
      // outcome, as in `+ C:\a.lnk -> "C:\a.exe" /x: ran, ended with exit code 0`; other files end
      // after their path.
      if (const TargetRun* t = f.how == How::added ? target_of(r, f.path) : nullptr)
        *out += " -> \"" + t->link.target + "\"" +
                (t->link.arguments.empty() ? "" : " " + t->link.arguments) + ": " +
                target_outcome(*t, r.target_seconds);
      *out += "\n";
    }
    for (const KeyChange& k : g.changes.keys) *out += "    " + change_line(k) + "\n";
    for (const ValueChange& v : g.changes.values) *out += "    " + change_line(v) + "\n";
  }
}

std::string walk_text(const char* what, const WalkResult& w) {
  std::string out = std::string(what) + ":";
  if (!w.pages.empty()) {
    out += " pages";
    // Each piece brings its own leading space, so a walk without pages still reads "setup: ended
    // with exit code 0".
    for (size_t i = 0; i < w.pages.size(); ++i)
      out += (i ? ", " : " ") + walk_page_name(w.pages[i]);
    out += ";";
  }
  out += w.ended ? " ended with exit code " + std::to_string(w.exit_code) : " did not end";
  out += "\n";
  for (const SeenBox& b : w.boxes)
    out += "  message box \"" + b.caption + "\": " + joined_lines(b.text) + " [" + b.answer + "]\n";
  if (w.finish_page) out += "  finish page: " + joined_lines(w.finish_text) + "\n";
  if (!w.problem.empty()) out += "  stopped: " + w.problem + "\n";
  return out;
}

}  // namespace

std::string change_line(const FileChange& f) {
  // The trailing backslash tells a folder from a file of the same name.
  return std::string(1, how_mark(f.how)) + " " + f.path + (f.folder ? "\\" : "");
}

std::string change_line(const KeyChange& k) {
  return std::string(1, how_mark(k.how)) + " " + short_key(k.key);
}

std::string change_line(const ValueChange& v) {
  std::string s =
      std::string(1, how_mark(v.how())) + " " + short_key(v.key) + ": " + value_name(v.name);
  if (v.how() == How::added) return s + " = " + readable_data(v.after);
  if (v.how() == How::removed) return s + " (was " + readable_data(v.before) + ")";
  return s + " = " + readable_data(v.before) + " -> " + readable_data(v.after);
}

// Appends to `reasons` without clearing them, so it is meant for one call per report. The changes,
// targets, uninstalls and comparison must be in place before it, since each adds reasons of its
// own.
void judge(TryReport* r) {
  std::vector<std::string>& why = r->reasons;
  const WalkResult& w = r->install;
  // For the setup both 0 and -2 count as a good end; the uninstallers below must end with 0.
  bool exit_ok = w.ended && (w.exit_code == 0 || w.exit_code == -2);
  // A good exit code is enough for a silent run alone. Otherwise the walk must have reached the
  // finish page, or have shown the installation page and left changes behind. A wizard that ends
  // with 0 after its first page thus does not count as installed.
  r->installed = exit_ok && (r->mode == WalkMode::silent || w.finish_page ||
                             (shown(w, PAGE_INSTALLATION) && !r->installed_changes.empty()));
  if (!w.problem.empty()) why.push_back("the setup's walk stopped: " + w.problem);
  // These two reasons exclude each other, and both need a walk that ended; one that stopped early
  // is covered by its problem above.
  if (w.ended && !exit_ok) {
    std::string s = "the setup failed with exit code " + std::to_string(w.exit_code);
    if (w.finish_page) s += "; its finish page says: " + joined_lines(w.finish_text);
    why.push_back(s);
  } else if (w.ended && !r->installed) {
    why.push_back("the setup ended without installing (its wizard ended before the finish page)");
  }
  // A target still running at the time limit is fine, as is one that ended with 0. Each target
  // must list at least one shortcut, because the reason names the first.
  for (const TargetRun& t : r->targets)
    if (!t.ok())
      why.push_back("shortcut " + t.shortcuts[0] +
                    (t.link.target.empty() ? "" : " -> \"" + t.link.target + "\"") + ": " +
                    target_outcome(t, r->target_seconds));
  // Asked only after a successful installation; a failed one has its own reason already, and a
  // missing entry would just follow from it.
  if (r->installed && r->uninstalls.empty())
    why.push_back("the setup entered no uninstall entry in the list of installed programs");
  for (const UninstallRun& u : r->uninstalls) {
    // One reason per uninstaller: a walk that stopped hides the exit code, which would be a
    // consequence of the stop.
    if (!u.walk.problem.empty())
      why.push_back("the uninstaller of " + u.entry + " stopped: " + u.walk.problem);
    else if (u.walk.ended && u.walk.exit_code != 0)
      why.push_back("the uninstaller of " + u.entry + " ended with exit code " +
                    std::to_string(u.walk.exit_code));
  }
  // Without a comparison `left` says nothing, so it must not be read as a clean result or as a
  // failure.
  if (r->compared && !r->left.empty()) why.push_back("left behind: " + named(r->left));
}

nlohmann::ordered_json report_json(const TryReport& r) {
  nlohmann::ordered_json j;
  j["ok"] = r.ok();
  j["reasons"] = r.reasons;
  j["setup"] = r.setup;
  j["walk"] = r.mode == WalkMode::silent   ? "silent"
              : r.mode == WalkMode::script ? "script"
                                           : "defaults";
  nlohmann::ordered_json install = walk_json(r.install);
  // This is the verdict as true or false; the top-level "installed" below holds the changes
  // instead.
  install["installed"] = r.installed;
  j["installation"] = install;
  j["installed"] = groups_json(r.installed_changes);
  nlohmann::ordered_json targets = nlohmann::ordered_json::array();
  for (const TargetRun& t : r.targets) {
    nlohmann::ordered_json o = {
        {"shortcuts", t.shortcuts}, {"target", t.link.target}, {"arguments", t.link.arguments},
        {"folder", t.link.folder},  {"started", t.started},    {"still_running", t.still_running}};
    // Null both for a target that did not start and for one ended at the time limit, whose exit
    // code would not be its own.
    o["exit_code"] = t.started && !t.still_running ? nlohmann::ordered_json(t.exit_code) : nullptr;
    o["problem"] = t.problem.empty() ? nullptr : nlohmann::ordered_json(t.problem);
    o["ok"] = t.ok();
    targets.push_back(o);
  }
  j["shortcut_targets"] = targets;
  j["time_limit_seconds"] = r.target_seconds;
  nlohmann::ordered_json uninstalls = nlohmann::ordered_json::array();
  for (const UninstallRun& u : r.uninstalls) {
    nlohmann::ordered_json o = {{"entry", u.entry}, {"command", u.command}};
    // Puts the fields of the walk beside "entry" and "command" in one flat object, not in a nested
    // one.
    o.update(walk_json(u.walk));
    uninstalls.push_back(o);
  }
  j["uninstall"] = uninstalls;
  nlohmann::ordered_json restart = nlohmann::ordered_json::array();
  for (const PendingRename& p : r.at_restart)
    restart.push_back({{"source", p.source}, {"destination", p.destination}});
  j["at_restart"] = restart;
  // Null means that nothing was compared, while groups with empty lists mean that nothing was
  // left.
  j["left_behind"] = r.compared ? groups_json(r.left) : nullptr;
  j["ignored"] = ignored_wine_changes();
  nlohmann::ordered_json shots = nlohmann::ordered_json::array();
  for (const Shot& s : r.shots) shots.push_back({{"file", s.file}, {"caption", s.caption}});
  j["shots"] = {{"folder", r.shots_folder}, {"page", r.page}, {"pictures", shots}};
  j["prefix"] = r.kept_prefix.empty() ? nullptr : nlohmann::ordered_json(r.kept_prefix);
  j["seconds"] = r.seconds;
  return j;
}

// Builds the sections in the order of the run, then the verdict. With `brief` all sections are
// skipped and the text starts at the verdict; sections for restart, leftovers, pictures and prefix
// appear only when the report has something for them.
std::string report_text(const TryReport& r, bool brief) {
  std::string out;
  if (!brief) {
    out += "orvex-build try " + r.setup + "\n";
    out += walk_text(r.mode == WalkMode::silent ? "setup /Q" : "setup", r.install);
    out += "installed:\n";
    changes_text(r, r.installed_changes, &out);
    for (const UninstallRun& u : r.uninstalls)
      out += walk_text(("uninstall " + u.entry + " (" + u.command + ")").c_str(), u.walk);
    if (!r.at_restart.empty()) {
      out += "at the next restart:\n";
      for (const PendingRename& p : r.at_restart)
        out += "  " +
               (p.destination.empty() ? "delete " + p.source
                                      : "move " + p.source + " to " + p.destination) +
               "\n";
    }
    if (r.compared) {
      out += "left behind (compared with before the installation):\n";
      changes_text(r, r.left, &out);
    }
    if (!r.page.empty())
      out += "pictures: " + std::to_string(r.shots.size()) + " in " + r.page + "\n";
    if (!r.kept_prefix.empty()) out += "prefix kept: WINEPREFIX=" + r.kept_prefix + "\n";
  }
  char seconds[32];
  snprintf(seconds, sizeof seconds, "%.1f s", r.seconds);
  // Rests on `reasons` alone, so a report that judge has not seen would read as passed.
  if (r.ok()) {
    out += std::string(
               "PASSED: installed, every shortcut's target ran, and the uninstaller left "
               "nothing behind (") +
           seconds + ")\n";
  } else {
    out += std::string("FAILED (") + seconds + "):\n";
    for (const std::string& reason : r.reasons) out += "  " + reason + "\n";
  }
  return out;
}

}  // namespace orvex::build
