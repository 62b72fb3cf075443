#include "assemble/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "assemble/area_runs.h"
#include "assemble/own_files.h"
#include "writer/package_writer.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// Writes files under temporary names and renames them all at the end;
// whatever was not committed is removed, and a commit that fails half-way
// takes back the files it renamed.
class OutputFiles {
 public:
  ~OutputFiles() {
    for (auto& [temp, final_path] : files_) std::remove(temp.c_str());
  }
  // Creates `path` under its temporary name and lets `fill` write it.
  template <typename Fill>
  bool add(const std::string& path, Fill fill, std::string* error) {
    std::string temp = path + PARTIAL_SUFFIX;
    if (!remove_leftover(temp, error)) return false;
    // Created new, never through a link someone put in its place.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      *error = "cannot create " + temp + ": " + std::strerror(errno);
      return false;
    }
    files_.push_back({temp, path});
    std::string why;
    bool ok = fill(fd, &why) && fsync(fd) == 0;
    if (!ok && why.empty()) why = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
      ok = false;
      why = std::strerror(errno);
    }
    if (!ok) *error = "cannot write " + temp + ": " + why;
    return ok;
  }
  // Volume files first, setup.exe last: a setup.exe on disk always has its
  // volumes beside it.
  bool commit(std::string* error) {
    std::vector<std::string> renamed;
    for (size_t k = files_.size(); k-- > 0;) {
      auto& [temp, final_path] = files_[k];
      if (std::rename(temp.c_str(), final_path.c_str()) != 0) {
        *error = "cannot rename " + temp + " to " + final_path + ": " + std::strerror(errno);
        for (const std::string& r : renamed) std::remove(r.c_str());
        return false;
      }
      temp.clear();
      renamed.push_back(final_path);
    }
    files_.clear();
    return true;
  }

 private:
  // A regular file under the temporary name is left from a build that was
  // stopped; anything else there (a link above all) is not ours to remove
  // or write through.
  static bool remove_leftover(const std::string& temp, std::string* error) {
    struct stat st;
    if (::lstat(temp.c_str(), &st) != 0) return true;
    if (S_ISREG(st.st_mode) && ::unlink(temp.c_str()) == 0) return true;
    *error = "cannot create " + temp + ": " +
             (S_ISREG(st.st_mode) ? std::string(std::strerror(errno))
              : S_ISLNK(st.st_mode)
                  ? std::string("a symbolic link is in its place (remove it)")
                  : std::string("something that is not a file is in its place (remove it)"));
    return false;
  }

  std::vector<std::pair<std::string, std::string>> files_;
};

bool write_bytes(int fd, const Bytes& bytes, std::string* error) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    at += (size_t)n;
  }
  return true;
}

// Copies `length` bytes of the data area from offset `from` out of the
// spool.
bool write_area(const Plan& plan, uint64_t from, uint64_t length, int fd, std::string* error) {
  return for_each_area_run(plan, from, length, [&](uint64_t spool_at, uint64_t size) {
    return plan.spool.copy_to(fd, spool_at, size, error);
  });
}

std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The inputs an output must not replace: every payload file (under its own
// name and the file a link leads to), the project file and the engine. Only
// a file of one of the outputs' `names` can be replaced (an entry keeps its
// last name), so only those, and the links, are resolved.
std::map<std::string, std::string> inputs(const Plan& plan, const std::set<std::string>& names) {
  std::map<std::string, std::string> what;
  EntryPaths entries;
  for (const Match& m : plan.matches) {
    const std::string& src = plan.source_paths[m.source];
    const bool link = plan.source_links[m.source];
    if (!link && !names.count(file_name(src))) continue;
    std::string shown = "the payload file " + src + " (" + m.rule->source_where.key + ", line " +
                        std::to_string(m.rule->source_where.line) + ")";
    what.insert({entries.of(src), shown});
    // A link is also its target; any other file is its entry.
    std::error_code ec;
    if (!link) continue;
    fs::path target = fs::canonical(src, ec);
    if (!ec) what.insert({target.string(), shown});
  }
  what[entry_path(fs::absolute(plan.project.file).string())] = "the project file";
  if (!plan.stub_path.empty())
    what[entry_path(fs::absolute(plan.stub_path).string())] = "the engine";
  if (!plan.uninstaller_path.empty())
    what[entry_path(fs::absolute(plan.uninstaller_path).string())] = "the uninstaller";
  return what;
}

}  // namespace

bool outputs_spare_inputs(const Plan& plan, const std::vector<std::string>& paths,
                          Diagnostics& diag) {
  const Where where = !plan.options.output.empty()           ? Where{"--output"}
                      : plan.project.build.output_where.line ? plan.project.build.output_where
                                                             : Where{"build.output"};
  std::vector<fs::path> resolved(paths.size());
  std::set<std::string> names;
  for (size_t k = 0; k < paths.size(); ++k) {
    std::error_code ec;
    resolved[k] = fs::weakly_canonical(paths[k], ec);
    if (ec) resolved[k].clear();
    names.insert(fs::path(paths[k]).filename().string());
    names.insert(resolved[k].filename().string());
  }
  std::map<std::string, std::string> in = inputs(plan, names);
  bool ok = true;
  for (size_t k = 0; k < paths.size(); ++k) {
    auto hit = in.find(entry_path(paths[k]));
    if (hit == in.end() && !resolved[k].empty()) hit = in.find(resolved[k].string());
    if (hit == in.end()) continue;
    diag.error(where, std::string(k + 1 < paths.size() ? "the volume file " : "the setup file ") +
                          paths[k] + " would overwrite " + hit->second +
                          ": write it to another place");
    ok = false;
  }
  return ok;
}

bool write_output_files(const Plan& plan, const std::string& output,
                        std::vector<std::string>* volume_paths, Diagnostics& diag) {
  volume_paths->clear();
  for (size_t p = 1; p < plan.part_lengths.size(); ++p)
    volume_paths->push_back(writer::volume_file_name(output, (int)p));
  std::vector<std::string> all = *volume_paths;
  all.push_back(output);
  if (!outputs_spare_inputs(plan, all, diag)) {
    volume_paths->clear();
    return false;
  }
  OutputFiles out;
  std::string error;
  uint64_t at = plan.part_lengths[0];
  for (size_t p = 0; p < volume_paths->size(); ++p) {
    const uint64_t length = plan.part_lengths[p + 1];
    auto fill = [&](int fd, std::string* why) {
      Bytes prefix;
      writer::put_u32(prefix, (uint32_t)length);
      return write_bytes(fd, prefix, why) && write_area(plan, at, length, fd, why);
    };
    if (!out.add((*volume_paths)[p], fill, &error)) {
      diag.error(error);
      return false;
    }
    at += length;
  }
  auto fill_setup = [&](int fd, std::string* why) {
    return write_bytes(fd, plan.setup_head, why) &&
           write_area(plan, 0, plan.part_lengths[0], fd, why);
  };
  if (!out.add(output, fill_setup, &error)) {
    diag.error(error);
    return false;
  }
  // Signed last, once the whole file is there: the signature covers the
  // package and the digests of the volume files, which are no programs.
  if (plan.signing && !sign_file(plan.signer, output + PARTIAL_SUFFIX, &error)) {
    diag.error("cannot sign " + output + ": " + error);
    return false;
  }
  if (!out.commit(&error)) {
    diag.error(error);
    return false;
  }
  std::error_code ec;
  std::string next = writer::volume_file_name(output, (int)volume_paths->size() + 1);
  if (fs::exists(next, ec))
    diag.warning(Where{}, next + " is left from an earlier build; this setup does not use it");
  return true;
}

}  // namespace orvex::build
