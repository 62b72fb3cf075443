#include "assemble/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "assemble/own_files.h"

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
    std::string temp = path + PARTIAL_SUFFIX;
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

// The inputs an output must not replace: every payload file (under its own
// name and the file a link leads to), the project file and the engine.
std::map<std::string, std::string> inputs(const Plan& plan) {
  std::map<std::string, std::string> what;
  for (const Match& m : plan.matches) {
    const std::string& src = plan.source_paths[m.source];
    std::string shown = "the payload file " + src + " (" + m.rule->source_where.key + ", line " +
                        std::to_string(m.rule->source_where.line) + ")";
    what.insert({entry_path(src), shown});
    std::error_code ec;
    fs::path target = fs::canonical(src, ec);
    if (!ec) what.insert({target.string(), shown});
  }
  what[entry_path(fs::absolute(plan.project.file).string())] = "the project file";
  if (!plan.stub_path.empty()) what[entry_path(fs::absolute(plan.stub_path).string())] = "the engine";
  if (!plan.uninstaller_path.empty())
    what[entry_path(fs::absolute(plan.uninstaller_path).string())] = "the uninstaller";
  return what;
}

}  // namespace

bool outputs_spare_inputs(const Plan& plan, const std::vector<std::string>& paths, Diagnostics& diag) {
  const Where where = !plan.options.output.empty()      ? Where{"--output"}
                      : plan.project.build.output_where.line ? plan.project.build.output_where
                                                             : Where{"build.output"};
  std::map<std::string, std::string> in = inputs(plan);
  bool ok = true;
  for (size_t k = 0; k < paths.size(); ++k) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(paths[k], ec);
    auto hit = in.find(entry_path(paths[k]));
    if (hit == in.end() && !ec) hit = in.find(resolved.string());
    if (hit == in.end()) continue;
    diag.error(where, std::string(k + 1 < paths.size() ? "the volume file " : "the setup file ") + paths[k] +
                          " would overwrite " + hit->second + ": write it to another place");
    ok = false;
  }
  return ok;
}

bool write_output_files(const Plan& plan, const std::string& output, std::vector<std::string>* volume_paths,
                        Diagnostics& diag) {
  volume_paths->clear();
  for (size_t p = 0; p < plan.volumes.size(); ++p) volume_paths->push_back(volume_name(output, (int)p + 1));
  std::vector<std::string> all = *volume_paths;
  all.push_back(output);
  if (!outputs_spare_inputs(plan, all, diag)) {
    volume_paths->clear();
    return false;
  }
  OutputFiles out;
  std::string error;
  for (size_t p = 0; p < plan.volumes.size(); ++p) {
    if (!out.add((*volume_paths)[p], plan.volumes[p], &error)) {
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
