// The version resource of a Windows program file: the file version of its
// fixed part and the first language of its translation table.
#pragma once
#include <cstdint>

#include "host/files.h"

namespace orvex::build {

struct VersionInfo {
  bool has_version = false;
  uint32_t version_ms = 0;  // major << 16 | minor
  uint32_t version_ls = 0;  // build << 16 | revision
  bool has_language = false;
  uint16_t language_id = 0;
};

// Reads the first RT_VERSION resource of a PE file (32- or 64-bit) of
// open as `file`, reading only the pages it needs. Files that are not PE
// files, or are damaged, give an empty result.
VersionInfo read_version_info(const host::InputFile& file);

}  // namespace orvex::build
