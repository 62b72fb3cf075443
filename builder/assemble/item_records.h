// Fields of item records that follow from a rule's options alone.
#pragma once
#include <cstdint>
#include <string>

#include "project/project.h"

namespace orvex::build {

uint32_t item_flags(const ItemOptions& o);
uint32_t item_flags2(const ItemOptions& o);

// Whether a rule's items go into the language with this code.
bool applies_to(const ItemOptions& o, const std::string& code);

// The destination folder of a kind on a typical system, for length checks;
// `custom_folder` is the DEST_CUSTOM folder as the package holds it.
std::string typical_folder(DestKind kind, const std::string& custom_folder,
                           const std::string& install_dir);

}  // namespace orvex::build
