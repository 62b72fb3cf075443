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

// Control kinds and ids the engine relies on.
namespace ctl {
constexpr uint16_t STATIC = 1, EDIT = 2, BUTTON = 3, CHECKBOX = 4, RADIO = 5, GROUPBOX = 6,
                   PROGRESS = 12, RICHTEXT = 15;
constexpr uint16_t ID_NEXT = 1, ID_CANCEL = 2, ID_BACK = 1045;
constexpr uint16_t ID_BANNER_TITLE = 1046, ID_BANNER_SUBTITLE = 1047;
constexpr uint16_t ID_TEXT1 = 1000, ID_TEXT2 = 1001, ID_TEXT3 = 1002, ID_TEXT4 = 1003;
constexpr uint16_t ID_ACCEPT = 1002, ID_DECLINE = 1003;
constexpr uint16_t ID_FOLDER = 1004, ID_BROWSE = 1005;
constexpr uint16_t ID_REQUIRED = 1016, ID_REQUIRED_LABEL = 1017, ID_AVAILABLE_LABEL = 1018,
                   ID_AVAILABLE = 1019;
constexpr uint16_t ID_CURRENT_FILE = 1008, ID_PROGRESS = 1009, ID_PERCENT = 1010;
constexpr uint16_t ID_DOCUMENTS = 1014, ID_LAUNCH = 1015;
}  // namespace ctl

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
