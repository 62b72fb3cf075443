// Volumes: the data area laid out over setup.exe and the volume files. The
// item lists hold the entries' offsets, so the package's size depends on
// the layout and the room left for part 0 on the package: the layout is
// repeated until the package fits the room it was given.
#include <algorithm>
#include <map>

#include "assemble/passes.h"
#include "assemble/payload_files.h"
#include "assemble/setup_file.h"
#include "assemble/volume_digests.h"
#include "orvex/format.h"

namespace orvex::build {

namespace {

constexpr int LAYOUT_ROUNDS = 16;

// Where the parts of the data area end.
struct PartRoom {
  bool spanning = false;
  uint64_t first = 0;   // data-area bytes in setup.exe
  uint64_t volume = 0;  // data-area bytes in each volume file

  uint64_t part_of(uint64_t offset) const {
    if (!spanning || offset < first) return 0;
    return 1 + (offset - first) / volume;
  }
};

// The stored entries in data-area order and each record's offsets. An
// entry is stored once for all records that share it.
DataAreaPlan place_entries(const Plan& plan, const PartRoom& room) {
  DataAreaPlan area;
  std::map<int, uint64_t> placed;
  area.entries.resize(plan.items.size());
  for (size_t li = 0; li < plan.items.size(); ++li) {
    uint64_t current_part = 0;
    int previous = -1;
    for (const PlannedItem& it : plan.items[li]) {
      writer::ItemEntry e = it.entry;
      const int entry = it.source >= 0        ? plan.entry_of_source[it.source]
                        : it.memory_blob >= 0 ? plan.entry_of_memory[it.memory_blob]
                                              : -1;
      if (entry >= 0) {
        const uint64_t size = plan.stored[entry].packed_size;
        auto found = placed.find(entry);
        // The engine only moves forward across parts: an entry stored in
        // an earlier part than the one it reads gets a copy of its own. The
        // items of a solid block follow each other and read it on.
        if (found == placed.end() ||
            (entry != previous && room.part_of(found->second) < current_part)) {
          placed[entry] = area.total;
          area.order.push_back(entry);
          area.total += size;
        }
        uint64_t at = placed[entry];
        e.data_offset = (uint32_t)at;
        e.packed_size = (uint32_t)size;
        current_part = std::max(current_part, room.part_of(at + size - 1));
        if (it.memory_blob >= 0) e.file_size = (uint32_t)plan.memory_blobs[it.memory_blob].size();
        if (it.source >= 0 && plan.block_offset_of_source[it.source] >= 0)
          e.block_offset = (uint32_t)plan.block_offset_of_source[it.source];
        previous = entry;
      }
      area.entries[li].push_back(e);
    }
  }
  return area;
}

// The data-area bytes of each part: part 0 takes what fits in setup.exe,
// each volume file at most its room of the rest (all of it when there is
// no limit). No volume file is made when part 0 holds everything.
std::vector<uint64_t> part_lengths(const DataAreaPlan& area, const PartRoom& room) {
  std::vector<uint64_t> lengths{room.spanning ? std::min(room.first, area.total) : area.total};
  for (uint64_t at = lengths[0]; at < area.total; at += lengths.back())
    lengths.push_back(room.volume ? std::min(room.volume, area.total - at) : area.total - at);
  return lengths;
}

}  // namespace

void plan_volumes(Plan& plan, Diagnostics& diag) {
  const BuildSettings& bs = plan.project.build;
  const uint64_t first_max = bs.first_part_max ? bs.first_part_max : bs.volume_max;
  const uint64_t volume_max = bs.volume_max ? bs.volume_max : bs.first_part_max;
  const uint64_t engine_end = std::max<uint64_t>(plan.stub.size(), FIRST_MAGIC_OFFSET);
  PartRoom room;
  room.spanning = volume_max != 0;
  room.volume = room.spanning ? volume_max - 4 : 0;  // a volume file starts with its u32 length
  uint64_t assumed_package = 0;
  for (int round = 0; round < LAYOUT_ROUNDS; ++round) {
    room.first = 0;
    if (room.spanning) {
      uint64_t used = engine_end + assumed_package;
      if (first_max <= used) {
        diag.error(bs.volumes_where, "setup.exe needs " + std::to_string(used) +
                                         " bytes for the engine and the package alone; the first "
                                         "part may hold only " +
                                         std::to_string(first_max));
        return;
      }
      room.first = first_max - used;
    }
    plan.area = place_entries(plan, room);
    if (plan.area.total > 0xFFFFFFFFull) {
      diag.error("the payload takes " + std::to_string(plan.area.total) +
                 " bytes compressed; a package holds at most 4 GiB");
      return;
    }
    plan.part_lengths = part_lengths(plan.area, room);
    plan.setup_head.clear();
    if (!write_setup_file(plan, plan.area, plan.part_lengths[0], &plan.setup_head, diag)) return;
    uint64_t package_size = plan.setup_head.size() - engine_end;
    if (room.spanning && package_size > assumed_package) {
      // The item lists grew with their offsets: lay the parts out again.
      assumed_package = package_size + 64;
      continue;
    }
    const uint64_t setup_size = plan.setup_head.size() + plan.part_lengths[0];
    if (setup_size > PART_LIMIT) {
      diag.error(bs.volumes_where, "setup.exe would be " + std::to_string(setup_size) +
                                       " bytes; a part holds at most 2 GiB: set build.volume_max "
                                       "to spread the payload over volume files");
      return;
    }
    // The layout holds: the volume files' digests fill the chunk kept for
    // them, which does not change the package's size.
    if (plan.part_lengths.size() > 1) {
      std::string error;
      if (!volume_digests(plan, &plan.volume_digests, &error)) {
        diag.error("cannot read the compressed data back: " + error);
        return;
      }
      plan.setup_head.clear();
      write_setup_file(plan, plan.area, plan.part_lengths[0], &plan.setup_head, diag);
    }
    return;
  }
  diag.error("the parts could not be laid out (the package keeps growing)");
}

}  // namespace orvex::build
