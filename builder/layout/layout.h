// The wizard's layout as structured data: the settings header's fields, one
// page descriptor per page kind with its control lists, and the button bar.
// The classic layout is generated from the wizard settings; a project may
// replace any control list with its own.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "project/project.h"

namespace orvex::build {

using PageLayout = writer::PageRecord;
using HeaderLayout = writer::SetupHeaderRecord;

// Numbers a picture for the page-picture chunk (1-based) and reports its
// size; the matte is the colour transparent pixels are mixed with.
using PictureNumbering =
    std::function<uint32_t(const Picture&, uint32_t matte, int* width, int* height)>;

// The layout of every page in `pages` (page kinds 0 to 6).
HeaderLayout generate_layout(const Project& project, const std::vector<int>& pages,
                             const PictureNumbering& number_picture);

// The window style a control of this kind gets when the project gives none.
uint32_t default_style(uint16_t kind, uint16_t id);

// Control ids each page kind needs to work.
std::vector<uint16_t> required_controls(int page_kind);

// A LOGFONTA record from the project's font.
writer::FontRecord font_record(const Font& font);

}  // namespace orvex::build
