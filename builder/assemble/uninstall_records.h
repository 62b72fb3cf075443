// What the package carries for the uninstaller: its own data (the texts it
// shows) and, per language, the registry keys it deletes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "orvex/uninstall_format.h"
#include "writer/package_writer.h"

namespace orvex::build {

// The uninstaller's own data: its texts chunk and an open end.
writer::Bytes uninstaller_data(const std::vector<std::string>& texts);

// Options for the uninstaller and the registry keys (root, path) it deletes;
// `x64`: and the record that has a 64-bit product's installation undone in
// the 64-bit view.
writer::Bytes uninstall_registry_block(uint32_t option_bits,
                                       const std::vector<std::pair<uint32_t, std::string>>& keys,
                                       bool x64);

}  // namespace orvex::build
