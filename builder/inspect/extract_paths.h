// The places extract writes to: package paths checked and split into
// names that stay below the target folder, folders made one by one without
// following links, files written under a temporary name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "writer/package_writer.h"

namespace orvex::build {

// Splits a package path at its backslashes and slashes into the host's
// names of its parts; false when a name is empty, "." or "..", or could
// name another place.
bool split_safe(const std::string& path, std::vector<std::string>* parts);

// What came of making a place below the target folder: something in the
// way spoils one item, a refused write (a full disk) every one after it.
enum class Placed { ok, in_the_way, write_failed };

// Creates dir/parts[0]/.../parts[count - 1], refusing symbolic links and
// anything else that is no folder; `at` is the last folder.
Placed make_folders(const std::string& dir, const std::vector<std::string>& parts, size_t count,
                    std::string* at, std::string* error);

// Writes a then b to a new file at `path` (never through a link); on a
// failure nothing is left at `path` or beside it.
bool write_new_file(const std::string& path, const writer::Bytes& a, const writer::Bytes& b,
                    std::string* error);

// The sub-folder of a destination kind ("" for the install folder).
std::string kind_folder(uint32_t kind, const std::string& custom);

}  // namespace orvex::build
