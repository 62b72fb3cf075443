#include "assemble/own_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/files.h"
#include "host/paths.h"
#include "orvex/format.h"
#include "package/package_scan.h"
#include "writer/package_writer.h"

namespace orvex::build {

namespace {

std::string resolved(const std::string& path) { return host::weakly_canonical(path); }

// A file at the output's name is an earlier setup only when it holds a
// package; anything else there is the user's.
bool holds_setup_package(const std::string& path) {
  host::InputFile in;
  std::string error;
  if (!in.open(path, &error)) return false;
  std::vector<uint8_t> head(WINDOW_START + WINDOW_SIZE);
  int64_t n = in.read_at(head.data(), head.size(), 0, &error);
  if (n <= (int64_t)(WINDOW_START + 8)) return false;
  size_t got = (size_t)n;
  uint32_t window = (uint32_t)(got - WINDOW_START);
  std::vector<uint8_t> buffer(window + 8, 0);
  std::memcpy(buffer.data(), head.data() + WINDOW_START, window);
  return find_package_magic(buffer.data(), window) >= 0;
}

// A volume file is its data's length (u32) and the data.
bool looks_like_volume(const std::string& path) {
  host::InputFile in;
  std::string error;
  uint8_t b[4] = {};
  return in.open(path, &error) && in.size() >= 4 && in.read_at(b, 4, 0, &error) == 4 &&
         4 + (uint64_t)(b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24) == in.size();
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string entry_path(const std::string& path) {
  std::string folder = host::folder_of(path);
  return host::join(resolved(folder.empty() ? "." : folder), host::file_name_of(path));
}

std::string EntryPaths::of(const std::string& path) {
  std::string folder = host::folder_of(path);
  if (folder.empty()) folder = ".";
  auto [it, inserted] = folders_.insert({folder, ""});
  if (inserted) it->second = resolved(folder);
  return host::join(it->second, host::file_name_of(path));
}

OwnFiles::OwnFiles(const std::string& project_file, const std::string& output)
    : project_(resolved(project_file)), output_(resolved(output)) {
  output_dir_ = host::folder_of(output_);
  project_name_ = host::file_name_of(project_);
  output_name_ = host::file_name_of(output_);
  // "setup.D" of setup.D01, setup.D02 ... setup.D100.
  std::string first = host::file_name_of(writer::volume_file_name(output_, 1));
  volume_prefix_ = first.substr(0, first.size() - 2);
}

std::string OwnFiles::what(const std::string& path, bool link) const {
  const std::string name_as_given = host::file_name_of(path);
  if (ends_with(name_as_given, PARTIAL_SUFFIX)) return "a partial file of an unfinished build";
  // Resolving every path costs a system call per folder level: a file
  // that is no link keeps its name, and a name unlike every own file's
  // cannot be one.
  if (name_as_given != project_name_ && name_as_given != output_name_ &&
      name_as_given.compare(0, volume_prefix_.size(), volume_prefix_) != 0 && !link)
    return {};
  std::string target = resolved(path);
  if (target == project_) return "the project file";
  if (target == output_ && holds_setup_package(target)) return "the setup file of an earlier build";
  std::string name = host::file_name_of(target);
  if (host::folder_of(target) == output_dir_ && name.size() >= volume_prefix_.size() + 2 &&
      name.compare(0, volume_prefix_.size(), volume_prefix_) == 0 &&
      std::all_of(name.begin() + (long)volume_prefix_.size(), name.end(),
                  [](unsigned char c) { return std::isdigit(c); }) &&
      looks_like_volume(target))
    return "a volume file of an earlier build";
  return {};
}

}  // namespace orvex::build
