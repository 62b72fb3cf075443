#include "assemble/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// Writes files under temporary names and renames them all at the end;
// whatever was not committed is removed.
class OutputFiles {
 public:
  ~OutputFiles() {
    for (auto& [temp, final_path] : files_) std::remove(temp.c_str());
  }
  bool add(const std::string& path, const Bytes& bytes, std::string* error) {
    std::string temp = path + ".orvex-partial";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
      *error = "cannot create " + temp + ": " + std::strerror(errno);
      return false;
    }
    files_.push_back({temp, path});
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      *error = "cannot write " + temp + ": " + std::strerror(errno);
      std::fclose(f);
      return false;
    }
    if (std::fflush(f) != 0 || fsync(fileno(f)) != 0 || std::fclose(f) != 0) {
      *error = "cannot write " + temp + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  // Volume files first, setup.exe last: a setup.exe on disk always has its
  // volumes beside it.
  bool commit(std::string* error) {
    for (size_t k = files_.size(); k-- > 0;) {
      auto& [temp, final_path] = files_[k];
      if (std::rename(temp.c_str(), final_path.c_str()) != 0) {
        *error = "cannot rename " + temp + " to " + final_path + ": " + std::strerror(errno);
        return false;
      }
      temp.clear();
    }
    files_.clear();
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace

bool write_output_files(const Plan& plan, const std::string& output, std::vector<std::string>* volume_paths,
                        Diagnostics& diag) {
  OutputFiles out;
  std::string error;
  volume_paths->clear();
  for (size_t p = 0; p < plan.volumes.size(); ++p) {
    volume_paths->push_back(volume_name(output, (int)p + 1));
    if (!out.add(volume_paths->back(), plan.volumes[p], &error)) {
      diag.error(error);
      return false;
    }
  }
  if (!out.add(output, plan.setup, &error) || !out.commit(&error)) {
    diag.error(error);
    return false;
  }
  std::error_code ec;
  std::string next = volume_name(output, (int)volume_paths->size() + 1);
  if (fs::exists(next, ec)) diag.warning(Where{}, next + " is left from an earlier build; this setup does not use it");
  return true;
}

}  // namespace orvex::build
