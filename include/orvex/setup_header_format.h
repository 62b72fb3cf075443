// Layout of the settings header, its page descriptors and control records.
// All fields are little-endian and packed; offsets count from the first byte
// of the record named.
#pragma once
#include <stdint.h>

namespace orvex {

// Settings header: fixed part.
constexpr uint32_t HDR_OFFSET_FLAGS = 0;
constexpr uint32_t HDR_OFFSET_BACKGROUND_COLOR_TOP = 4;
constexpr uint32_t HDR_OFFSET_BACKGROUND_COLOR_BOTTOM = 8;
constexpr uint32_t HDR_OFFSET_WIZARD_WIDTH = 12;
constexpr uint32_t HDR_OFFSET_WIZARD_HEIGHT = 16;
constexpr uint32_t HDR_OFFSET_FLAGS2 = 20;
constexpr uint32_t HDR_OFFSET_FONT = 24;
constexpr uint32_t HDR_FONT_SIZE = 60;  // LOGFONTA: 5 x i32, 8 x u8, 32-byte face name
constexpr uint32_t HDR_FONT_FACE_SIZE = 32;
constexpr uint32_t HDR_OFFSET_BUTTON_BAR_COLOR = 84;
constexpr uint32_t HDR_OFFSET_BUTTON_BAR_HEIGHT = 88;
constexpr uint32_t HDR_OFFSET_BUTTON_BAR_CONTROL_COUNT = 92;
constexpr uint32_t HDR_OFFSET_BUTTON_BAR_CONTROLS = 96;
constexpr uint32_t HDR_OFFSET_PAGES = 126;  // 11 x u32, unaligned
constexpr uint32_t HDR_FIXED_SIZE = 170;

constexpr int PAGE_SLOTS = 11;    // page numbers 0 to 10
constexpr int STORED_PAGES = 10;  // slots 0 to 9 come from the package
constexpr int BUILTIN_PAGE = 10;  // the built-in closing page

// Bits of the header's flags.
constexpr uint32_t HDR_BACKGROUND_WINDOW = 0x2;
constexpr uint32_t HDR_GRADIENT = 0x4;
constexpr uint32_t HDR_MAXIMIZED = 0x8;
constexpr uint32_t HDR_FRAMED_BACKGROUND = 0x10;
constexpr uint32_t HDR_PICTURE_STRETCH = 0x20;
constexpr uint32_t HDR_PICTURE_TILE = 0x40;
constexpr uint32_t HDR_PICTURE_HCENTER = 0x100;
constexpr uint32_t HDR_PICTURE_RIGHT = 0x200;
constexpr uint32_t HDR_PICTURE_VCENTER = 0x1000;
constexpr uint32_t HDR_PICTURE_BOTTOM = 0x2000;

// Bits of the header's flags2.
constexpr uint32_t HDR2_BUTTON_BAR_LINE = 0x1;
constexpr uint32_t HDR2_THEMED_CONTROLS = 0x2;

// Colour value meaning "none": the system colours are used.
constexpr uint32_t NO_COLOR = 0xFFFFFFFF;

// Page descriptor.
constexpr uint32_t PAGE_OFFSET_FLAGS = 0;
constexpr uint32_t PAGE_OFFSET_BACKGROUND_COLOR = 4;
constexpr uint32_t PAGE_OFFSET_TEXT_COLOR = 8;
constexpr uint32_t PAGE_OFFSET_BOX_COLOR = 12;
constexpr uint32_t PAGE_OFFSET_PANEL_WIDTH = 16;
constexpr uint32_t PAGE_OFFSET_PANEL_COLOR = 20;
constexpr uint32_t PAGE_OFFSET_PANEL_PICTURE = 24;
constexpr uint32_t PAGE_OFFSET_BANNER_HEIGHT = 28;
constexpr uint32_t PAGE_OFFSET_BANNER_COLOR = 32;
constexpr uint32_t PAGE_OFFSET_BANNER_TEXT_COLOR = 36;
constexpr uint32_t PAGE_OFFSET_BANNER_PICTURE = 40;
constexpr uint32_t PAGE_OFFSET_CONTROL_COUNT = 44;
constexpr uint32_t PAGE_OFFSET_BANNER_CONTROL_COUNT = 46;
constexpr uint32_t PAGE_OFFSET_CONTROLS = 48;
constexpr uint32_t PAGE_OFFSET_BANNER_CONTROLS = 52;
constexpr uint32_t PAGE_DESCRIPTOR_SIZE = 56;

// Page flags.
constexpr uint32_t PAGE_PANEL_LINE = 0x10;
constexpr uint32_t PAGE_PANEL_CENTER = 0x20;
constexpr uint32_t PAGE_PANEL_FRAME = 0x40;
constexpr uint32_t PAGE_BANNER_LINE = 0x100;
constexpr uint32_t PAGE_BANNER_VCENTER = 0x200;
constexpr uint32_t PAGE_BANNER_FRAME = 0x400;
constexpr uint32_t PAGE_BANNER_RIGHT = 0x800;

// Control record.
constexpr uint32_t CONTROL_OFFSET_KIND = 0;
constexpr uint32_t CONTROL_OFFSET_ID = 2;
constexpr uint32_t CONTROL_OFFSET_STYLE = 4;
constexpr uint32_t CONTROL_OFFSET_EX_STYLE = 8;
constexpr uint32_t CONTROL_OFFSET_OPTIONS = 12;
constexpr uint32_t CONTROL_OFFSET_LEFT = 16;
constexpr uint32_t CONTROL_OFFSET_TOP = 20;
constexpr uint32_t CONTROL_OFFSET_RIGHT = 24;
constexpr uint32_t CONTROL_OFFSET_BOTTOM = 28;
constexpr uint32_t CONTROL_DESCRIPTOR_SIZE = 32;

constexpr uint32_t CONTROL_TEXT_BOX = 0x1;     // options: a rich text box, not a label
constexpr int32_t CONTROL_FILL_PAGE = 0xFFFF;  // right edge: the control fills the page

}  // namespace orvex
