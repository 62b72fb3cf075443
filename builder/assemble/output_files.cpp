#include "assemble/output_files.h"

#include <map>
#include <set>

#include "assemble/area_runs.h"
#include "assemble/own_files.h"
#include "host/files.h"
#include "host/paths.h"
#include "writer/package_writer.h"

namespace orvex::build {

namespace {

// Writes files under temporary names and renames them all at the end;
// whatever was not committed is removed, and a commit that fails half-way
// takes back the files it renamed.
class OutputFiles {
 public:
  ~OutputFiles() {
    std::string ignored;
    for (auto& [temp, final_path] : files_)
      if (!temp.empty()) host::remove_file(temp, &ignored);
  }
  // Creates `path` under its temporary name and lets `fill` write it.
  template <typename Fill>
  bool add(const std::string& path, Fill fill, std::string* error) {
    std::string temp = path + PARTIAL_SUFFIX, why;
    // Created new, never through a link someone put in its place.
    host::OutputFile file;
    if (!host::clear_leftover(temp, &why) || !file.create_new(temp, &why)) {
      *error = "cannot create " + temp + ": " + why;
      return false;
    }
    files_.push_back({temp, path});
    bool ok = fill(file, &why) && file.finish(true, &why);
    if (!ok) *error = "cannot write " + temp + ": " + why;
    return ok;
  }
  // Volume files first, setup.exe last: a setup.exe on disk always has its
  // volumes beside it.
  bool commit(std::string* error) {
    std::vector<std::string> renamed;
    std::string why, ignored;
    for (size_t k = files_.size(); k-- > 0;) {
      auto& [temp, final_path] = files_[k];
      if (!host::rename_file(temp, final_path, &why)) {
        *error = "cannot rename " + temp + " to " + final_path + ": " + why;
        for (const std::string& r : renamed) host::remove_file(r, &ignored);
        return false;
      }
      temp.clear();
      renamed.push_back(final_path);
    }
    files_.clear();
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
};

bool write_bytes(host::OutputFile& file, const Bytes& bytes, std::string* error) {
  return file.write(bytes.data(), bytes.size(), error);
}

// Copies `length` bytes of the data area from offset `from` out of the
// spool.
bool write_area(const Plan& plan, uint64_t from, uint64_t length, host::OutputFile& file,
                std::string* error) {
  return for_each_area_run(plan, from, length, [&](uint64_t spool_at, uint64_t size) {
    return plan.spool.copy_to(file, spool_at, size, error);
  });
}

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
    if (!link && !names.count(host::file_name_of(src))) continue;
    std::string shown = "the payload file " + src + " (" + m.rule->source_where.key + ", line " +
                        std::to_string(m.rule->source_where.line) + ")";
    what.insert({entries.of(src), shown});
    // A link is also its target; any other file is its entry.
    std::string target;
    if (link && host::canonical(src, &target)) what.insert({target, shown});
  }
  // Each under its name as given and as the file system spells it (on
  // Windows, letter case does not tell files apart).
  for (auto [path, name] :
       {std::pair{&plan.project.file, "the project file"}, std::pair{&plan.stub_path, "the engine"},
        std::pair{&plan.uninstaller_path, "the uninstaller"}}) {
    if (path->empty()) continue;
    what[entry_path(host::absolute(*path))] = name;
    what[host::weakly_canonical(*path)] = name;
  }
  return what;
}

}  // namespace

bool outputs_spare_inputs(const Plan& plan, const std::vector<std::string>& paths,
                          Diagnostics& diag) {
  const Where where = !plan.options.output.empty()           ? Where{"--output"}
                      : plan.project.build.output_where.line ? plan.project.build.output_where
                                                             : Where{"build.output"};
  std::vector<std::string> resolved(paths.size());
  std::set<std::string> names;
  for (size_t k = 0; k < paths.size(); ++k) {
    resolved[k] = host::weakly_canonical(paths[k]);
    names.insert(host::file_name_of(paths[k]));
    names.insert(host::file_name_of(resolved[k]));
  }
  std::map<std::string, std::string> in = inputs(plan, names);
  bool ok = true;
  for (size_t k = 0; k < paths.size(); ++k) {
    auto hit = in.find(entry_path(paths[k]));
    if (hit == in.end() && !resolved[k].empty()) hit = in.find(resolved[k]);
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
    auto fill = [&](host::OutputFile& file, std::string* why) {
      Bytes prefix;
      writer::put_u32(prefix, (uint32_t)length);
      return write_bytes(file, prefix, why) && write_area(plan, at, length, file, why);
    };
    if (!out.add((*volume_paths)[p], fill, &error)) {
      diag.error(error);
      return false;
    }
    at += length;
  }
  auto fill_setup = [&](host::OutputFile& file, std::string* why) {
    return write_bytes(file, plan.setup_head, why) &&
           write_area(plan, 0, plan.part_lengths[0], file, why);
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
  std::string next = writer::volume_file_name(output, (int)volume_paths->size() + 1);
  if (host::exists(next))
    diag.warning(Where{}, next + " is left from an earlier build; this setup does not use it");
  return true;
}

}  // namespace orvex::build
