// Entries: identical contents stored once, in order of first use, compressed
// on all threads into the spool; the uninstaller data of each language as an
// entry of its own. With solid blocks (LZMA) the payload's files go into
// blocks, files of one kind together, and each item list reads its blocks
// forward.
#include <algorithm>
#include <map>
#include <tuple>

#include "assemble/passes.h"
#include "assemble/progress.h"
#include "host/paths.h"
#include "orvex/items.h"

namespace orvex::build {

namespace {

// A block's decoded stream stays well inside the records' 32-bit offsets.
constexpr uint64_t BLOCK_STREAM_LIMIT = 1ull << 31;

// The blocks' contents: per source in a block, its block and offset.
struct SolidPlan {
  std::vector<int> block_of_source;  // -1: stored on its own
  std::vector<Content> blocks;
};

bool order_matters(const writer::ItemEntry& e) {
  return (e.flags & (ITEM_STAGE_MASK | ITEM_REGISTER | ITEM_SCREEN_SAVER)) != 0;
}

std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The order inside the blocks: the filter, the folder (per-folder), then
// files of one kind together, by extension, then path (the files of one
// product part stay together: 0.5 % smaller than by name on the
// benchmark's payload).
using SolidKey = std::tuple<bool, std::string, std::string, std::string>;

SolidKey solid_key(const Plan& plan, const PlannedItem& it, bool x86) {
  const std::string path = lower(it.entry.relative_path);
  const size_t slash = path.rfind('\\');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  std::string folder;
  if (plan.project.build.solid == Solid::per_folder)
    folder = std::to_string(it.entry.destination_kind) + "|" + it.entry.custom_folder + "|" +
             (slash == std::string::npos ? "" : path.substr(0, slash));
  return {!x86, folder, ext, path};
}

// Which sources go into blocks, and the blocks. A file that some list runs,
// registers or makes the screen saver keeps the place the project gives it
// and is stored on its own, and so is a converted file a list names twice
// (the decoder's window holds converted bytes, so it cannot repeat them).
SolidPlan plan_blocks(const Plan& plan, const std::vector<size_t>& first) {
  const bool x86_filter = plan.project.build.x86_filter;
  std::vector<bool> apart(plan.sources.size(), false);
  std::vector<int> listed(plan.sources.size(), -1);  // the last language that listed it
  for (size_t li = 0; li < plan.items.size(); ++li)
    for (const PlannedItem& it : plan.items[li]) {
      if (it.source < 0) continue;
      const size_t s = first[it.source];
      const bool x86 = x86_filter && plan.sources[s].x86_image;
      if (order_matters(it.entry) || (x86 && listed[s] == (int)li)) apart[s] = true;
      listed[s] = (int)li;
    }
  std::vector<std::pair<SolidKey, size_t>> order;
  for (const std::vector<PlannedItem>& items : plan.items)
    for (const PlannedItem& it : items)
      if (it.source >= 0 && !apart[first[it.source]]) {
        const size_t s = first[it.source];
        order.push_back({solid_key(plan, it, x86_filter && plan.sources[s].x86_image), s});
      }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  SolidPlan solid;
  solid.block_of_source.assign(plan.sources.size(), -1);
  SolidKey group;
  uint64_t size = 0;
  for (const auto& [key, s] : order) {
    if (solid.block_of_source[s] >= 0) continue;
    const uint64_t bytes = plan.sources[s].size;
    const bool same_group = std::get<0>(key) == std::get<0>(group) &&
                            std::get<1>(key) == std::get<1>(group) && !solid.blocks.empty();
    if (!same_group || size + bytes > BLOCK_STREAM_LIMIT) {
      solid.blocks.emplace_back();
      solid.blocks.back().x86 = !std::get<0>(key);
      group = key;
      size = 0;
    }
    solid.block_of_source[s] = (int)solid.blocks.size() - 1;
    solid.blocks.back().parts.push_back({&plan.sources[s], nullptr});
    size += bytes;
  }
  return solid;
}

// Where each source begins in its block.
std::vector<int64_t> block_offsets(const Plan& plan, const SolidPlan& solid) {
  std::vector<int64_t> offsets(plan.sources.size(), -1);
  for (const Content& block : solid.blocks) {
    uint64_t at = 0;
    for (const ContentPart& p : block.parts) {
      offsets[p.source - plan.sources.data()] = (int64_t)at;
      at += p.source->size;
    }
  }
  return offsets;
}

// Each list reads its blocks forward: the uninstaller and folders first as
// the project has them, then the block items in block order (an item
// sharing its contents with others right after the first of them), then
// the items stored on their own, in the project's order.
void order_lists(Plan& plan, const std::vector<size_t>& first, const SolidPlan& solid,
                 const std::vector<int64_t>& offsets) {
  for (std::vector<PlannedItem>& items : plan.items) {
    std::vector<std::tuple<int, int, int64_t, size_t>> keys;
    for (size_t i = 0; i < items.size(); ++i) {
      const int s = items[i].source;
      const int block = s >= 0 ? solid.block_of_source[first[s]] : -1;
      if (block >= 0)
        keys.push_back({1, block, offsets[first[s]], i});
      else
        keys.push_back({s >= 0 ? 2 : 0, 0, 0, i});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<PlannedItem> sorted;
    for (const auto& k : keys) sorted.push_back(items[std::get<3>(k)]);
    items = std::move(sorted);
  }
}

// The contents to store in the order the item lists first use them; fills
// the plan's maps from sources and in-memory contents to them.
std::vector<Content> contents_in_order(Plan& plan, const std::vector<size_t>& first,
                                       const SolidPlan& solid) {
  const bool x86_filter =
      plan.project.build.method == writer::Method::lzma && plan.project.build.x86_filter;
  plan.entry_of_source.assign(plan.sources.size(), -1);
  plan.entry_of_memory.assign(plan.memory_blobs.size(), -1);
  std::vector<int> entry_of_block(solid.blocks.size(), -1);
  std::vector<Content> contents;
  auto use = [&](int& entry, Content c) {
    if (entry < 0) {
      entry = (int)contents.size();
      contents.push_back(std::move(c));
    }
  };
  for (const std::vector<PlannedItem>& items : plan.items)
    for (const PlannedItem& it : items) {
      if (it.source >= 0) {
        const size_t s = first[it.source];
        const int block = solid.block_of_source.empty() ? -1 : solid.block_of_source[s];
        if (block >= 0) {
          use(entry_of_block[block], solid.blocks[block]);
          plan.entry_of_source[s] = entry_of_block[block];
        } else {
          Content c{&plan.sources[s], nullptr, {}, x86_filter && plan.sources[s].x86_image};
          use(plan.entry_of_source[s], c);
        }
      } else if (it.memory_blob >= 0) {
        use(plan.entry_of_memory[it.memory_blob],
            {nullptr, &plan.memory_blobs[it.memory_blob], {}, false});
      }
    }
  for (size_t i = 0; i < plan.sources.size(); ++i)
    plan.entry_of_source[i] = plan.entry_of_source[first[i]];
  return contents;
}

}  // namespace

void plan_entries(Plan& plan, Diagnostics& diag) {
  const std::vector<size_t> first = find_duplicates(plan.sources);
  SolidPlan solid;
  plan.block_offset_of_source.assign(plan.sources.size(), -1);
  if (plan.project.build.solid != Solid::none) {
    solid = plan_blocks(plan, first);
    const std::vector<int64_t> offsets = block_offsets(plan, solid);
    order_lists(plan, first, solid, offsets);
    for (size_t i = 0; i < plan.sources.size(); ++i)
      plan.block_offset_of_source[i] = offsets[first[i]];
  }
  const std::vector<Content> contents = contents_in_order(plan, first, solid);
  std::string folder = host::folder_of(plan.output), error;
  if (!plan.spool.open(folder.empty() ? "." : folder, &error)) {
    diag.error(error);
    return;
  }
  Progress progress;
  for (const Content& c : contents) {
    progress.files_total += c.parts.empty() ? 1 : c.parts.size();
    progress.bytes_total += content_size(c);
  }
  const BuildSettings& b = plan.project.build;
  StoreResult result;
  with_progress(plan.options, "compressing", progress, [&] {
    result = store_contents(contents, {b.method, b.level, b.dictionary}, plan.threads, plan.spool,
                            &progress);
  });
  for (const auto& [k, message] : result.errors) {
    if (k < 0 || !contents[k].parts.empty())
      diag.error(message);
    else if (contents[k].source)
      diag.error(contents[k].source->path + ": " + message);
    else
      diag.error("the uninstaller data: " + message);
  }
  plan.stored = std::move(result.stored);
}

}  // namespace orvex::build
