// Resources of a Windows program file: the file version of its version
// resource's fixed part and the first language of its translation table;
// the rights its manifest asks Windows for.
#pragma once
#include <cstdint>
#include <string>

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
// `size` bytes open as `fd`, reading only the pages it needs. Files that
// are not PE files, or are damaged, give an empty result.
VersionInfo read_version_info(const host::InputFile& file);

// The requestedExecutionLevel of a program's manifest; none without a
// manifest or the attribute (Windows then runs it with the invoker's rights).
enum class ExecutionLevel { none, as_invoker, highest_available, require_administrator };
// Of the first RT_MANIFEST resource, read as read_version_info reads.
ExecutionLevel read_execution_level(const host::InputFile& file);
// Of a manifest's text.
ExecutionLevel execution_level(const std::string& manifest);

}  // namespace orvex::build
