// Writes the settings header from named fields: the fixed part, then the
// button-bar controls, then each page descriptor followed by its page and
// banner controls, with every offset computed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvex/setup_header_format.h"
#include "writer/package_writer.h"

namespace orvex::writer {

struct ControlRecord {
  uint16_t kind = 0;
  uint16_t id = 0;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  uint32_t options = 0;  // CONTROL_TEXT_BOX
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;  // CONTROL_FILL_PAGE: fill the page
  int32_t bottom = 0;
};

struct PageRecord {
  uint32_t flags = 0;  // PAGE_*
  uint32_t background_color = NO_COLOR;
  uint32_t text_color = NO_COLOR;
  uint32_t box_color = NO_COLOR;
  int32_t panel_width = 0;
  uint32_t panel_color = NO_COLOR;
  uint32_t panel_picture = 0;
  int32_t banner_height = 0;
  uint32_t banner_color = NO_COLOR;
  uint32_t banner_text_color = NO_COLOR;
  uint32_t banner_picture = 0;
  std::vector<ControlRecord> controls;
  std::vector<ControlRecord> banner_controls;
};

// A LOGFONTA.
struct FontRecord {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strike_out = 0;
  uint8_t char_set = 0;
  uint8_t out_precision = 0;
  uint8_t clip_precision = 0;
  uint8_t quality = 0;
  uint8_t pitch_and_family = 0;
  std::string face_name;  // at most 31 bytes
};

struct SetupHeaderRecord {
  uint32_t flags = 0;  // HDR_*
  uint32_t background_color_top = 0;
  uint32_t background_color_bottom = 0;
  int32_t wizard_width = 0;
  int32_t wizard_height = 0;
  uint32_t flags2 = 0;  // HDR2_*
  FontRecord font;
  uint32_t button_bar_color = NO_COLOR;
  int32_t button_bar_height = 0;
  std::vector<ControlRecord> button_bar_controls;
  std::optional<PageRecord> pages[STORED_PAGES];  // empty: the package has no such page
};

// The chunk content; false (with a reason) when a field does not fit.
bool write_setup_header(const SetupHeaderRecord& header, Bytes* out, std::string* error);

}  // namespace orvex::writer
