// Everything inspect --json prints about a package, as one object.
#pragma once
#include <nlohmann/json.hpp>

#include "inspect/package_view.h"

namespace orvex::build {

nlohmann::ordered_json package_json(PackageView& view);

}  // namespace orvex::build
