// The build's own files: the project file, what earlier builds wrote (the
// setup file, its volume files) and partial files of unfinished builds.
// Patterns never take them, so a rebuild packs what the first build packed.
#pragma once
#include <map>
#include <string>

namespace orvex::build {

// Appended to the names of the files a build writes until it renames them.
constexpr const char PARTIAL_SUFFIX[] = ".orvex-partial";

// `path` with its folder's links resolved but not its last name: the entry
// that a rename onto `path` replaces.
std::string entry_path(const std::string& path);

// entry_path for many files: each folder is resolved once.
class EntryPaths {
 public:
  std::string of(const std::string& path);

 private:
  std::map<std::string, std::string> folders_;
};

class OwnFiles {
 public:
  OwnFiles(const std::string& project_file, const std::string& output);
  // What `path` is when it is one of the build's own files ("the project
  // file"); "" when it is not. `link`: the path is a symbolic link.
  std::string what(const std::string& path, bool link) const;

 private:
  std::string project_, output_, output_dir_, volume_prefix_;
  std::string project_name_, output_name_;
};

}  // namespace orvex::build
