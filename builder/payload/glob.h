// File patterns of a project: '/'-separated, relative to the payload folder.
// "*" matches within one name, "?" one character, "[abc]" one of a set,
// and a "**" component any number of folders (also none).
#pragma once
#include <string>
#include <vector>

namespace orvex::build {

bool glob_match(const std::string& pattern, const std::string& path);
bool has_wildcards(const std::string& pattern);

// The leading folders of a pattern that hold no wildcard ("bin/x86/" of
// "bin/x86/**/*.dll"); matched paths keep what follows it.
std::string static_prefix(const std::string& pattern);

struct GlobResult {
  std::vector<std::string> paths;     // relative to the root, '/'-separated, sorted
  std::vector<std::string> links;     // those of `paths` that are symbolic links, sorted
  std::vector<std::string> problems;  // links leading outside the root and the like
  std::vector<std::string> skipped;   // matched, but not regular files (FIFOs, devices ...)
};

// Regular files below `root` that match. Symbolic links to files count when
// they lead to a file inside the root; links to folders met below the
// pattern's literal folders are not followed. Those literal folders may be
// links, as long as they lead to a folder inside the root: a pattern that
// names one file there is a problem otherwise, a wildcard is skipped.
// What a wildcard matches that is no regular file goes to `skipped`; a
// pattern without wildcards that names one is a problem.
GlobResult expand_glob(const std::string& root, const std::string& pattern,
                       const std::vector<std::string>& exclude);

}  // namespace orvex::build
