/*
 * Turns a project's file rules into matches, then reads the files behind them. Matching expands
 * the rules one by one, drops the build's own files and gives each distinct path an index;
 * source_paths, want_version and source_links grow together under that index, and a match refers
 * to its file by it. Reading must come second, since it scans source_paths and its results are
 * looked up by the same index. Errors gather in `diag`, so one run can report problems of several
 * rules.
 */
#include "assemble/payload_files.h"

#include <algorithm>
#include <map>

#include "assemble/output_files.h"
#include "assemble/own_files.h"
#include "assemble/progress.h"
#include "host/files.h"
#include "host/paths.h"
#include "orvex/items.h"
#include "payload/glob.h"
#include "project/path_fit.h"

namespace orvex::build {

namespace {

// The folder part of a rule's pattern: what the pattern names literally is
// dropped from the matched paths, what it matched is kept.
std::string literal_prefix(const FileRule& rule, const std::string& root) {
  std::string prefix = static_prefix(rule.source);
  // A source that names a folder drops that whole folder, with exactly one slash at its end: for
  // "docs//" the prefix is "docs/", and docs/a/b.txt keeps a/b.txt.
  if (!has_wildcards(rule.source) && host::is_folder(host::join(root, rule.source))) {
    prefix = rule.source;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    prefix += "/";
  }
  return prefix;
}

// Why Windows would refuse a folder or file name of the backslash-separated
// path (empty when it would not).
std::string installed_name_problem(const std::string& tail) {
  // The bound includes tail.size(), so an empty path or one ending in a backslash still has its
  // last, empty part checked. For "a\b" the parts start at 0 and 2; the next start, 4, ends the
  // loop.
  for (size_t a = 0; a <= tail.size();) {
    size_t b = tail.find('\\', a);
    if (b == std::string::npos) b = tail.size();
    std::string part = tail.substr(a, b - a);
    std::string problem = windows_name_problem(part);
    if (!problem.empty()) return "cannot be installed: \"" + part + "\" " + problem;
    a = b + 1;
  }
  return {};
}

// Lives for one matching pass, so that source_index_ spans the rules and a file matched by two of
// them gets one source. plan.output must be set before construction, because own_ is built from
// it.
class PayloadMatcher {
 public:
  PayloadMatcher(Plan& plan, Diagnostics& diag)
      : plan_(plan),
        diag_(diag),
        root_(plan.project.build.payload_root),
        own_(plan.project.file, plan.output) {}

  void match_rule(const FileRule& rule) {
    GlobResult g = expand_glob(root_, rule.source, rule.exclude);
    for (const std::string& p : g.problems) diag_.error(rule.source_where, p);
    for (const std::string& p : g.skipped) diag_.warning(rule.source_where, "skipped " + p);
    const bool names_one =
        !has_wildcards(rule.source) && !host::is_folder(host::join(root_, rule.source));
    size_t own = drop_own_files(rule, names_one, &g);
    // drop_own_files has already reported this file; going on would add a false "no such file".
    if (own && names_one) return;
    if (g.paths.empty() && !rule.optional && g.problems.empty()) {
      diag_.error(rule.source_where,
                  !names_one ? "the pattern \"" + rule.source + "\" matches no file in " + root_ +
                                   (own ? " besides the build's own files" : "")
                             : "no such file: " + host::join(root_, rule.source));
      return;
    }
    // Counted after own files are dropped: "*.exe" matching app.exe and an earlier build's setup
    // file still names one file.
    if (g.paths.size() > 1 && (rule.options.shortcuts.any() || rule.options.run.stage)) {
      diag_.error(rule.where, "shortcuts and programs to run name one file, but \"" + rule.source +
                                  "\" matches " + std::to_string(g.paths.size()) + " files");
      return;
    }
    std::string prefix = literal_prefix(rule, root_);
    for (const std::string& path : g.paths) match_file(rule, path, prefix, is_link(g, path));
  }

 private:
  // The project file and what builds write are never payload: a pattern
  // that names one is an error, a wildcard passes over them. Returns how
  // many were dropped.
  size_t drop_own_files(const FileRule& rule, bool names_one, GlobResult* g) {
    std::vector<std::string>* paths = &g->paths;
    size_t before = paths->size();
    // Only paths shrinks; g->links stays whole, so is_link keeps working here and later in
    // match_rule.
    paths->erase(std::remove_if(paths->begin(), paths->end(),
                                [&](const std::string& path) {
                                  std::string what =
                                      own_.what(host::join(root_, path), is_link(*g, path));
                                  if (!what.empty() && names_one)
                                    diag_.error(rule.source_where,
                                                path + " is " + what +
                                                    "; the build's own files are never packed");
                                  return !what.empty();
                                }),
                 paths->end());
    return before - paths->size();
  }

  static bool is_link(const GlobResult& g, const std::string& path) {
    // The binary search relies on g.links being sorted.
    return std::binary_search(g.links.begin(), g.links.end(), path);
  }

  void match_file(const FileRule& rule, const std::string& path, const std::string& prefix,
                  bool link) {
    // substr throws when it starts past the end, hence the min. With prefix "docs/" and
    // destination "help", docs/a/b.txt gives the tail a\b.txt and the path help\a\b.txt.
    std::string tail = path.substr(std::min(prefix.size(), path.size()));
    std::replace(tail.begin(), tail.end(), '/', '\\');
    std::string rel = rule.destination;
    rel += (rel.empty() ? "" : "\\") + tail;
    std::string why = installed_name_problem(tail);
    if (!why.empty()) {
      diag_.error(rule.source_where, "the file " + path + " " + why);
      return;
    }
    // A destination alone is enough to fail here, since joining it to the file name adds a
    // backslash.
    if (!destination_keeps_folders((uint32_t)rule.options.kind) &&
        rel.find('\\') != std::string::npos) {
      diag_.error(rule.where, "files of this kind go straight into their folder, so \"" + rel +
                                  "\" cannot keep its folders: remove destination or match "
                                  "files of one folder");
      return;
    }
    int source = source_of(host::join(root_, path), link);
    // Set but never cleared: one rule that asks for the version is enough, whatever other rules
    // for the same file say.
    if (rule.options.version_check || rule.options.language_check)
      plan_.want_version[source] = true;
    // The match keeps a pointer to the rule, so the project's list of files must not change while
    // matches are in use.
    plan_.matches.push_back({&rule, rel, source});
  }

  // Each distinct file once, in order of first use.
  int source_of(const std::string& full, bool link) {
    // The index offered is the size before the push, so a new path gets the slot filled just
    // below. For a known path insert changes nothing and the earlier index is returned.
    auto [it, inserted] = source_index_.insert({full, (int)plan_.source_paths.size()});
    if (inserted) {
      plan_.source_paths.push_back(full);
      plan_.want_version.push_back(false);
      plan_.source_links.push_back(link);
    }
    return it->second;
  }

  Plan& plan_;
  Diagnostics& diag_;
  const std::string& root_;
  OwnFiles own_;
  std::map<std::string, int> source_index_;
};

}  // namespace

void match_payload_files(Plan& plan, Diagnostics& diag) {
  const std::string& root = plan.project.build.payload_root;
  if (!host::is_folder(root))
    diag.error(plan.project.build.payload_root_where,
               "the payload folder " + root + " does not exist");
  if (!plan.project.build.payload_given && !plan.project.files.empty())
    diag.warning(Where{}, "build.payload is not set: packing the project folder " + root +
                              " (set payload = \".\" in [build] to keep it so)");
  PayloadMatcher matcher(plan, diag);
  for (const FileRule& rule : plan.project.files) {
    // Without the folder, each rule would add an error of its own. Other errors do not stop the
    // loop, so the remaining rules are still checked.
    if (diag.failed() && !host::is_folder(root)) break;
    matcher.match_rule(rule);
  }
  if (diag.failed()) return;
  // Early, before the payload is read; the volume files are checked once
  // their number is known.
  if (!outputs_spare_inputs(plan, {plan.output}, diag)) return;

  std::vector<bool> checked(plan.source_paths.size());
  for (const Match& m : plan.matches) {
    // Several matches can share a source; its size is checked once and reported at the first rule.
    if (checked[m.source]) continue;
    checked[m.source] = true;
    uint64_t size = 0;
    // 2147483646 bytes pass, 2147483647 do not. A file whose size cannot be had is passed over
    // here.
    if (host::file_size(plan.source_paths[m.source], &size) && size >= PART_LIMIT)
      diag.error(m.rule->source_where, plan.source_paths[m.source] + " is " + std::to_string(size) +
                                           " bytes; installed files stay below 2 GiB");
  }
}

void read_payload_files(Plan& plan, Diagnostics& diag) {
  Progress progress;
  progress.files_total = plan.source_paths.size();
  // The sizes serve only the callback's total, so without a callback these lookups are skipped.
  if (plan.options.on_progress)
    for (const std::string& p : plan.source_paths) {
      uint64_t size = 0;
      if (host::file_size(p, &size)) progress.bytes_total += size;
    }
  with_progress(plan.options, "reading", progress, [&] {
    plan.sources = scan_sources(plan.source_paths, plan.want_version, plan.threads, &progress);
  });
  // Goes over matches, not sources, because the error needs a rule's position; a file matched by
  // two rules is reported for both.
  for (const Match& m : plan.matches) {
    const SourceInfo& s = plan.sources[m.source];
    if (!s.error.empty())
      diag.error(m.rule->source_where, "cannot read " + s.path + ": " + s.error);
    else if (s.size >= PART_LIMIT)
      diag.error(m.rule->source_where, s.path + " grew to " + std::to_string(s.size) +
                                           " bytes; installed files stay below 2 GiB");
  }
}

}  // namespace orvex::build
