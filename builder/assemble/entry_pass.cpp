// Entries: identical contents stored once, in order of first use, compressed
// on all threads into the spool; the uninstaller data of each language as an
// entry of its own.

#include "assemble/passes.h"
#include "assemble/progress.h"
#include "host/paths.h"

namespace orvex::build {

namespace {

// The contents to store in the order the item lists first use them; fills
// the plan's maps from sources and in-memory contents to them.
std::vector<Content> contents_in_order(Plan& plan) {
  const std::vector<size_t> first = find_duplicates(plan.sources);
  plan.entry_of_source.assign(plan.sources.size(), -1);
  plan.entry_of_memory.assign(plan.memory_blobs.size(), -1);
  std::vector<Content> contents;
  auto use = [&](int& entry, Content c) {
    if (entry < 0) {
      entry = (int)contents.size();
      contents.push_back(c);
    }
  };
  for (const std::vector<PlannedItem>& items : plan.items)
    for (const PlannedItem& it : items) {
      if (it.source >= 0)
        use(plan.entry_of_source[first[it.source]], {&plan.sources[first[it.source]], nullptr});
      else if (it.memory_blob >= 0)
        use(plan.entry_of_memory[it.memory_blob], {nullptr, &plan.memory_blobs[it.memory_blob]});
    }
  for (size_t i = 0; i < plan.sources.size(); ++i)
    plan.entry_of_source[i] = plan.entry_of_source[first[i]];
  return contents;
}

}  // namespace

void plan_entries(Plan& plan, Diagnostics& diag) {
  const std::vector<Content> contents = contents_in_order(plan);
  std::string folder = host::folder_of(plan.output), error;
  if (!plan.spool.open(folder.empty() ? "." : folder, &error)) {
    diag.error(error);
    return;
  }
  Progress progress;
  progress.files_total = contents.size();
  for (const Content& c : contents)
    progress.bytes_total += c.source ? c.source->size : c.memory->size();
  StoreResult result;
  with_progress(plan.options, "compressing", progress, [&] {
    result = store_contents(contents, plan.project.build.method, plan.project.build.level,
                            plan.threads, plan.spool, &progress);
  });
  for (const auto& [k, message] : result.errors) {
    if (k < 0)
      diag.error(message);
    else if (contents[k].source)
      diag.error(contents[k].source->path + ": " + message);
    else
      diag.error("the uninstaller data: " + message);
  }
  plan.stored = std::move(result.stored);
}

}  // namespace orvex::build
