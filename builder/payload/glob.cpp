#include "payload/glob.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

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
      while (*q && (*q != ']' || q == set_start)) {
        if (q[1] == '-' && q[2] && q[2] != ']') {
          if (*s >= q[0] && *s <= q[2]) hit = true;
          q += 3;
        } else {
          if (*s == *q) hit = true;
          ++q;
        }
      }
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

bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  return true;
}

// What a file that is not a regular one is, for a message.
std::string kind_name(const fs::file_status& st) {
  switch (st.type()) {
    case fs::file_type::fifo:
      return "a FIFO (named pipe)";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::character:
      return "a character device";
    case fs::file_type::block:
      return "a block device";
    default:
      return "something else";
  }
}

}  // namespace

bool has_wildcards(const std::string& pattern) {
  return pattern.find_first_of("*?[") != std::string::npos;
}

bool glob_match(const std::string& pattern, const std::string& path) {
  return match_split(split(pattern), path);
}

std::string static_prefix(const std::string& pattern) {
  std::vector<std::string> parts = split(pattern);
  std::string prefix;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (has_wildcards(parts[i])) break;
    prefix += parts[i] + "/";
  }
  return prefix;
}

GlobResult expand_glob(const std::string& root_dir, const std::string& pattern,
                       const std::vector<std::string>& exclude) {
  GlobResult result;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(root_dir, ec);
  if (ec) root = fs::path(root_dir);
  auto excluded = [&](const std::string& rel) {
    for (const std::string& x : exclude) {
      // A pattern without "/" applies to the name in any folder.
      if (x.find('/') == std::string::npos) {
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
  auto consider = [&](const fs::path& full, const std::string& rel) {
    std::error_code e;
    fs::file_status link = fs::symlink_status(full, e);
    if (e || excluded(rel)) return;
    if (fs::is_symlink(link)) {
      fs::path target = fs::canonical(full, e);
      if (e) return not_a_file(rel, "a symbolic link to nothing");
      fs::file_status st = fs::status(target, e);
      if (fs::is_directory(st)) return;  // links to folders are not followed
      if (!fs::is_regular_file(st)) return not_a_file(rel, "a symbolic link to " + kind_name(st));
      if (!inside(root, target)) {
        result.problems.push_back(rel + " is a symbolic link to " + target.string() +
                                  ", outside the payload folder");
        return;
      }
      result.links.push_back(rel);
    } else if (!fs::is_regular_file(link)) {
      return not_a_file(rel, kind_name(link));
    }
    result.paths.push_back(rel);
  };

  // The folders a pattern names are followed, also where they are links,
  // but only as long as they stay inside the payload folder.
  auto outside = [&](const fs::path& folder, const std::string& rel) {
    std::error_code e;
    fs::path real = fs::canonical(folder, e);
    if (e || inside(root, real)) return false;
    const std::string where = real.string() + ", outside the payload folder";
    if (named)
      result.problems.push_back(rel + " lies in " + where + " (through a symbolic link)");
    else
      result.skipped.push_back(pattern + ": its folder " + rel + " is a symbolic link to " + where);
    return true;
  };
  std::string prefix = static_prefix(pattern);
  if (named) {
    std::string rel;
    for (const std::string& part : split(pattern)) rel += (rel.empty() ? "" : "/") + part;
    fs::path full = root / rel;
    if (outside(full.parent_path(), rel)) return result;
    if (fs::exists(full, ec) && fs::is_directory(full, ec)) {
      if (outside(full, rel)) return result;
      // A folder stands for everything below it.
      return expand_glob(root_dir, rel + "/**", exclude);
    }
    consider(full, rel);
    return result;
  }
  fs::path start = root / prefix;
  if (!fs::is_directory(start, ec) || outside(start, prefix)) return result;
  const std::vector<std::string> parts = split(pattern);
  // The iterator's paths continue the start folder's: what follows it is
  // the path below, without taking each path apart.
  const std::string& base = start.native();
  const size_t skip = base.size() + (base.empty() || base.back() == '/' ? 0 : 1);
  fs::recursive_directory_iterator it(start, fs::directory_options::skip_permission_denied, ec),
      end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::string rel = prefix + e.path().native().substr(skip);
    std::error_code se;
    const bool link = e.is_symlink(se);  // the folder listing's type: no call
    if (link && fs::is_directory(e.path(), se)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!link && e.is_directory(se)) continue;
    if (!match_split(parts, rel)) continue;
    // A plain file the listing knows as one needs no look of its own.
    if (link || !e.is_regular_file(se))
      consider(e.path(), rel);
    else if (!excluded(rel))
      result.paths.push_back(rel);
  }
  std::sort(result.paths.begin(), result.paths.end());
  std::sort(result.links.begin(), result.links.end());
  return result;
}

}  // namespace orvex::build
