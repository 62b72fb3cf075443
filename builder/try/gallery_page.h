// The HTML page beside a run's pictures: the verdict, then every page and
// message box in the order they were shown.
#pragma once
#include <string>

#include "try/report.h"

namespace orvex::build {

// Writes index.html into the report's shots folder (whole or not at all);
// false with the reason.
bool write_gallery_page(const TryReport& report, std::string* error);

std::string html_escape(const std::string& text);

}  // namespace orvex::build
