#include "payload/glob.h"

#include <algorithm>
#include <string_view>

#include "host/files.h"
#include "host/paths.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// Empty and "." components vanish, so "./a//b/" gives {"a", "b"} and an empty string gives no
// parts at all. ".." is kept like any other name.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = s.find('/', start);
    std::string part = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// `p` ends with a NUL, `s` does not: it points into a longer path and stops at `end`. On a
// mismatch the latest '*' takes one more character and the rest is tried again: "*ab" on "aab"
// fails at the second 'a', resumes there and matches.
bool match_name(const char* p, const char* s, const char* end) {
  // Iterative matcher with one backtrack point for '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (s < end) {
    if (*p == '[') {
      const char* q = p + 1;
      bool negate = *q == '!' || *q == '^';
      if (negate) ++q;
      bool hit = false;
      const char* set_start = q;
      // A ']' right after the opening (or the negation) is a member, so "[]a]" matches ']' or 'a'.
      while (*q && (*q != ']' || q == set_start)) {
        // A '-' makes a range only with an end before the ']': "[a-]" matches 'a' or '-'.
        if (q[1] == '-' && q[2] && q[2] != ']') {
          if (*s >= q[0] && *s <= q[2]) hit = true;
          q += 3;
        } else {
          if (*s == *q) hit = true;
          ++q;
        }
      }
      // A set without its ']' stops at the NUL and counts as a mismatch; the '[' is not taken
      // literally.
      if (*q == ']' && hit != negate) {
        p = q + 1;
        ++s;
        continue;
      }
    } else if (*p == '?' || (*p == *s && *p != '*')) {
      ++p;
      ++s;
      continue;
    } else if (*p == '*') {
      star = p++;
      // The star first takes nothing; each retry below moves this on by one.
      resume = s;
      continue;
    }
    if (!star) return false;
    p = star + 1;
    s = ++resume;
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// The '/'-separated names of a path, as views into it.
std::vector<std::string_view> split_views(const std::string& s) {
  std::vector<std::string_view> parts;
  std::string_view rest(s);
  while (true) {
    size_t end = rest.find('/');
    std::string_view part = rest.substr(0, end);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return parts;
}

bool match_parts(const std::vector<std::string>& pat, size_t pi,
                 const std::vector<std::string_view>& path, size_t si) {
  if (pi == pat.size()) return si == path.size();
  if (pat[pi] == "**") {
    for (size_t k = si; k <= path.size(); ++k)
      if (match_parts(pat, pi + 1, path, k)) return true;
    return false;
  }
  if (si == path.size()) return false;
  const std::string_view name = path[si];
  return match_name(pat[pi].c_str(), name.data(), name.data() + name.size()) &&
         match_parts(pat, pi + 1, path, si + 1);
}

bool match_split(const std::vector<std::string>& pattern, const std::string& path) {
  return match_parts(pattern, 0, split_views(path), 0);
}

// Comparing whole components keeps "/data2" out of "/data", which a text prefix would let in. The
// root itself counts as inside. Both paths must be canonical for the answer to mean anything.
bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  return true;
}

}  // namespace

bool has_wildcards(const std::string& pattern) {
  return pattern.find_first_of("*?[") != std::string::npos;
}

// Splits the pattern on each call; the walk in expand_glob splits its pattern once and calls
// match_split instead.
bool glob_match(const std::string& pattern, const std::string& path) {
  return match_split(split(pattern), path);
}

std::string static_prefix(const std::string& pattern) {
  std::vector<std::string> parts = split(pattern);
  std::string prefix;
  // The last component names files and is never part of the prefix, even when literal: "a/b" gives
  // "a/", "*.txt" gives "".
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (has_wildcards(parts[i])) break;
    prefix += parts[i] + "/";
  }
  return prefix;
}

GlobResult expand_glob(const std::string& root_dir, const std::string& pattern,
                       const std::vector<std::string>& exclude) {
  GlobResult result;
  // Link targets are canonical, so the root must be too: a root reached through a link would not
  // be a prefix of its own files' targets.
  const fs::path root = host::to_path(host::weakly_canonical(root_dir));
  auto excluded = [&](const std::string& rel) {
    for (const std::string& x : exclude) {
      // A pattern without "/" applies to the name in any folder.
      if (x.find('/') == std::string::npos) {
        // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
        std::string name = rel.substr(rel.rfind('/') + 1);
        if (glob_match(x, name)) return true;
      }
      if (glob_match(x, rel)) return true;
    }
    return false;
  };
  // A pattern that names one file expects it; a wildcard may pass over what
  // it cannot pack, but says so.
  const bool named = !has_wildcards(pattern);
  auto not_a_file = [&](const std::string& rel, const std::string& what) {
    if (named)
      result.problems.push_back(rel + " is " + what + ", not a regular file");
    else
      result.skipped.push_back(rel + ": " + what + ", not a regular file");
  };
  // Exclusion comes before the link is resolved, so an excluded broken link is not reported. A
  // missing file adds nothing to any list; the caller sees empty `paths`.
  auto consider = [&](const std::string& full, const std::string& rel, host::Kind kind) {
    if (kind == host::Kind::missing || excluded(rel)) return;
    if (kind == host::Kind::link) {
      std::string target;
      if (!host::canonical(full, &target)) return not_a_file(rel, "a symbolic link to nothing");
      host::Kind leads_to = host::target_kind(target);
      if (leads_to == host::Kind::folder) return;  // links to folders are not followed
      if (leads_to != host::Kind::file)
        return not_a_file(rel, "a symbolic link to " + host::kind_name(leads_to));
      // Unlike the other rejections, this is a problem for wildcards too.
      if (!inside(root, host::to_path(target))) {
        result.problems.push_back(rel + " is a symbolic link to " + target +
                                  ", outside the payload folder");
        return;
      }
      result.links.push_back(rel);
    } else if (kind != host::Kind::file) {
      return not_a_file(rel, host::kind_name(kind));
    }
    result.paths.push_back(rel);
  };

  // The folders a pattern names are followed, also where they are links,
  // but only as long as they stay inside the payload folder.
  auto outside = [&](const std::string& folder, const std::string& rel) {
    // A folder that cannot be resolved is not reported here; the checks after the call deal with
    // it.
    std::string real;
    if (!host::canonical(folder, &real) || inside(root, host::to_path(real))) return false;
    const std::string where = real + ", outside the payload folder";
    if (named)
      result.problems.push_back(rel + " lies in " + where + " (through a symbolic link)");
    else
      result.skipped.push_back(pattern + ": its folder " + rel + " is a symbolic link to " + where);
    return true;
  };
  std::string prefix = static_prefix(pattern);
  const std::string root_text = host::from_path(root);
  if (named) {
    std::string rel;
    // Joining the split parts gives "./a//b" the form "a/b", the same as paths from the walk have.
    for (const std::string& part : split(pattern)) rel += (rel.empty() ? "" : "/") + part;
    const std::string full = host::join(root_text, rel);
    // The parent is checked on its own, since a plain file below a linked folder is no link itself
    // and `consider` would accept it.
    if (outside(host::folder_of(full), rel)) return result;
    if (host::is_folder(full)) {
      // The folder may itself be a link. The pattern passed on holds a wildcard, so the nested
      // call walks and does not come back here.
      if (outside(full, rel)) return result;
      // A folder stands for everything below it.
      return expand_glob(root_dir, rel + "/**", exclude);
    }
    consider(full, rel, host::kind_of(full));
    return result;
  }
  const std::string start = host::join(root_text, prefix);
  if (!host::is_folder(start) || outside(start, prefix)) return result;
  const std::vector<std::string> parts = split(pattern);
  host::walk(start, [&](const std::string& below, host::Kind kind) {
    // Links to folders are not of this kind; they go on to `consider`, which drops them.
    if (kind == host::Kind::folder) return;
    const std::string rel = prefix + below;
    if (!match_split(parts, rel)) return;
    // A plain file the listing knows as one needs no look of its own.
    if (kind == host::Kind::file) {
      if (!excluded(rel)) result.paths.push_back(rel);
    } else {
      consider(host::join(start, below), rel, kind);
    }
  });
  // The order of the walk must not show in the result.
  std::sort(result.paths.begin(), result.paths.end());
  std::sort(result.links.begin(), result.links.end());
  return result;
}

}  // namespace orvex::build
