// The checks of the destination folder before files are written: that it
// is usable, and that its drive has room for what the installation adds.
#pragma once
#include <stdint.h>

#include "base/result_codes.h"

// Free space in KB: these two values are not counts.
constexpr uint32_t SPACE_UNKNOWN = 0xFFFFFFFF;
constexpr uint32_t SPACE_PLENTY = 0xFFFFFFFE;  // 4 TiB or more

// Makes destination_dir absolute with a trailing backslash, creates it when
// missing (asking (7, 6) first unless it is empty) and makes it the current
// folder. RESULT_OK when usable; else FOLDER_INVALID or FOLDER_DECLINED,
// and the folder is left as checked: absolute, without the backslash. In
// single-page mode a missing folder is accepted without being made.
ResultCode validate_directory();

// True when the destination drive has less room than the installation
// adds (existing files of the same size count only once); false also when
// the free space cannot be read. Sets readonly_targets.
bool check_disk_space();

// Free KB of the drive of `path` (SPACE_UNKNOWN, SPACE_PLENTY); the cluster
// size in KB, at least 1, into `cluster_kb` when asked.
uint32_t free_space_kb(const char* path, uint32_t* cluster_kb);

// The sum of every item's size rounded up to the cluster size, in bytes.
uint64_t required_bytes(uint32_t cluster_kb);

// A size rounded up to a multiple of `unit` bytes.
inline uint64_t round_up(uint64_t size, uint64_t unit) { return (size + unit - 1) / unit * unit; }
