// The settings header, page descriptors and control records, decoded from
// their packed little-endian bytes (pure).
#pragma once
#include <stdint.h>

#include "orvex/setup_header_format.h"

// The wizard font, field for field a LOGFONTA.
struct HeaderFont {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strike_out;
  uint8_t char_set;
  uint8_t out_precision;
  uint8_t clip_precision;
  uint8_t quality;
  uint8_t pitch_and_family;
  char face_name[orvex::HDR_FONT_FACE_SIZE];  // always zero-terminated
};

// The 60 font bytes at `p` (the header's and the background title's).
HeaderFont read_header_font(const uint8_t* p);

struct SetupHeader {
  uint32_t flags;  // HDR_*
  uint32_t background_color_top;
  uint32_t background_color_bottom;
  int32_t wizard_width;
  int32_t wizard_height;
  uint32_t flags2;  // HDR2_*
  HeaderFont font;
  uint32_t button_bar_color;  // NO_COLOR: system colours
  int32_t button_bar_height;
  int32_t button_bar_control_count;
  uint32_t button_bar_controls;  // offset of the records from the header's first byte
};

struct PageDescriptor {
  uint32_t flags;  // PAGE_*
  uint32_t background_color;
  uint32_t text_color;
  uint32_t box_color;
  int32_t panel_width;
  uint32_t panel_color;
  uint32_t panel_picture;
  int32_t banner_height;
  uint32_t banner_color;
  uint32_t banner_text_color;
  uint32_t banner_picture;
  uint16_t control_count;
  uint16_t banner_control_count;
  uint32_t controls_offset;         // from the descriptor's first byte
  uint32_t banner_controls_offset;  // 0 when there is no banner list
};

struct ControlDescriptor {
  uint16_t kind;
  uint16_t id;
  uint32_t style;
  uint32_t ex_style;
  uint32_t options;  // CONTROL_TEXT_BOX
  int32_t left;
  int32_t top;
  int32_t right;  // CONTROL_FILL_PAGE: fill the page
  int32_t bottom;
};

// Checks that the header holds its fixed part and that the button-bar list,
// every page descriptor of slots 0 to 9 and their control lists lie wholly
// inside it; then decodes the header and resolves the page table (slot 10
// is `builtin`, whatever the package stores there). False when the header is
// malformed; the outputs are then unspecified.
bool resolve_setup_header(const uint8_t* header, uint32_t size, const uint8_t* builtin,
                          SetupHeader* out, const uint8_t* pages[orvex::PAGE_SLOTS]);

// A descriptor that resolve_setup_header accepted (or the built-in one).
PageDescriptor read_page_descriptor(const uint8_t* descriptor);
// The page's and the banner's control lists; null when the list is empty.
const uint8_t* page_controls(const uint8_t* descriptor);
const uint8_t* banner_controls(const uint8_t* descriptor);
// Record `index` of a control list.
ControlDescriptor read_control(const uint8_t* list, uint32_t index);
