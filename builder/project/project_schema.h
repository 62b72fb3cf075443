// The JSON Schema of a project file, written from the key table.
#pragma once
#include <string>

namespace orvex::build {

// A JSON Schema (draft-07) of the project file: every table and key with
// its type, allowed words, range, default, description and required keys;
// unknown keys are refused, as the build refuses them.
std::string project_schema_json();

}  // namespace orvex::build
