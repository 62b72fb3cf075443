#include "assemble/own_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "orvex/format.h"
#include "package/package_scan.h"
#include "writer/package_writer.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

std::string resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(path, ec);
  return (ec ? fs::absolute(path, ec).lexically_normal() : p).string();
}

// A file at the output's name is an earlier setup only when it holds a
// package; anything else there is the user's.
bool holds_setup_package(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(WINDOW_START + WINDOW_SIZE);
  in.read(reinterpret_cast<char*>(head.data()), (std::streamsize)head.size());
  size_t got = (size_t)in.gcount();
  if (got <= WINDOW_START + 8) return false;
  uint32_t window = (uint32_t)(got - WINDOW_START);
  std::vector<uint8_t> buffer(window + 8, 0);
  std::memcpy(buffer.data(), head.data() + WINDOW_START, window);
  return find_package_magic(buffer.data(), window) >= 0;
}

// A volume file is its data's length (u32) and the data.
bool looks_like_volume(const std::string& path) {
  std::error_code ec;
  uint64_t size = fs::file_size(path, ec);
  if (ec || size < 4) return false;
  std::ifstream in(path, std::ios::binary);
  uint8_t b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  return in.gcount() == 4 &&
         4 + (uint64_t)(b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24) == size;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string entry_path(const std::string& path) {
  fs::path p(path);
  return (fs::path(resolved(p.parent_path().empty() ? "." : p.parent_path().string())) /
          p.filename())
      .string();
}

std::string EntryPaths::of(const std::string& path) {
  fs::path p(path);
  std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
  auto [it, inserted] = folders_.insert({folder, ""});
  if (inserted) it->second = resolved(folder);
  return (fs::path(it->second) / p.filename()).string();
}

OwnFiles::OwnFiles(const std::string& project_file, const std::string& output)
    : project_(resolved(project_file)), output_(resolved(output)) {
  output_dir_ = fs::path(output_).parent_path().string();
  project_name_ = fs::path(project_).filename().string();
  output_name_ = fs::path(output_).filename().string();
  // "setup.D" of setup.D01, setup.D02 ... setup.D100.
  std::string first = fs::path(writer::volume_file_name(output_, 1)).filename().string();
  volume_prefix_ = first.substr(0, first.size() - 2);
}

std::string OwnFiles::what(const std::string& path, bool link) const {
  const std::string name_as_given = fs::path(path).filename().string();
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
  fs::path t(target);
  std::string name = t.filename().string();
  if (t.parent_path() == output_dir_ && name.size() >= volume_prefix_.size() + 2 &&
      name.compare(0, volume_prefix_.size(), volume_prefix_) == 0 &&
      std::all_of(name.begin() + (long)volume_prefix_.size(), name.end(),
                  [](unsigned char c) { return std::isdigit(c); }) &&
      looks_like_volume(target))
    return "a volume file of an earlier build";
  return {};
}

}  // namespace orvex::build
