// Entries: identical contents stored once, compressed on all threads; the
// uninstaller data of each language as an entry of its own.
#include "assemble/passes.h"
#include "assemble/progress.h"

namespace orvex::build {

namespace {

// The first source of each distinct content, and for every source the
// index of its content among those.
std::vector<size_t> distinct_contents(const std::vector<SourceInfo>& sources, std::vector<int>* unique_of) {
  std::vector<size_t> first = find_duplicates(sources);
  std::vector<size_t> unique;
  unique_of->assign(sources.size(), -1);
  for (size_t i = 0; i < sources.size(); ++i)
    if (first[i] == i) {
      (*unique_of)[i] = (int)unique.size();
      unique.push_back(i);
    }
  for (size_t i = 0; i < sources.size(); ++i) (*unique_of)[i] = (*unique_of)[first[i]];
  return unique;
}

Bytes packed_entry(writer::Method method, int level, const Bytes& contents) {
  Bytes stream = writer::compress_stream(method, contents.data(), contents.size(), level);
  Bytes entry;
  entry.push_back((uint8_t)method);
  writer::put_bytes(entry, stream.data(), stream.size());
  return entry;
}

}  // namespace

void plan_entries(Plan& plan, Diagnostics& diag) {
  plan.method = plan.project.build.method == Method::bzip2 ? writer::Method::bzip2 : writer::Method::zlib;
  plan.level = plan.project.build.level;
  std::vector<size_t> unique = distinct_contents(plan.sources, &plan.unique_of);
  Progress progress;
  progress.files_total = unique.size();
  for (size_t i : unique) progress.bytes_total += plan.sources[i].size;
  with_progress(plan.options, "compressing", progress, [&] {
    plan.packed = compress_sources(plan.sources, unique, plan.method, plan.level, plan.threads, &progress);
  });
  for (size_t k = 0; k < plan.packed.size(); ++k)
    if (!plan.packed[k].error.empty()) diag.error(plan.sources[unique[k]].path + ": " + plan.packed[k].error);
  if (diag.failed()) return;
  for (const Bytes& b : plan.memory_blobs) plan.packed_memory.push_back(packed_entry(plan.method, plan.level, b));
}

}  // namespace orvex::build
