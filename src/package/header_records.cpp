/*
 * Turns packed header bytes into plain structs, with all bounds checking done up front.
 * resolve_setup_header checks the fixed part, the button-bar list and the stored page descriptors
 * with their control lists, then fills the page table with pointers into the caller's header,
 * which must therefore outlive them. The other readers take such a pointer, or a list found
 * through it, and check nothing themselves, so they may run only on bytes that passed.
 */
#include "package/header_records.h"

#include <string.h>

#include "base/byte_order.h"

using namespace orvex;

namespace {

// `count` records of `record_size` bytes at `offset` end inside `size`.
bool list_inside(uint64_t offset, uint64_t count, uint32_t record_size, uint32_t size) {
  // Worked out in 64 bits so a huge offset cannot wrap: offset 0xFFFFFFF0 plus a 32-byte record
  // would come to 0x10 in 32 bits and pass. A list ending exactly at `size` is accepted.
  return offset + count * record_size <= size;
}

// The descriptor itself must fit before its counts can be read. List offsets count from the
// descriptor, not the header, so its own offset is added, in 64 bits. An empty list passes
// whatever its offset field holds.
bool descriptor_inside(const uint8_t* header, uint32_t size, uint32_t offset) {
  if (!list_inside(offset, 1, PAGE_DESCRIPTOR_SIZE, size)) return false;
  const uint8_t* d = header + offset;
  uint16_t controls = read_u16(d + PAGE_OFFSET_CONTROL_COUNT);
  uint16_t banner = read_u16(d + PAGE_OFFSET_BANNER_CONTROL_COUNT);
  uint64_t at = offset;
  return (controls == 0 || list_inside(at + read_u32(d + PAGE_OFFSET_CONTROLS), controls,
                                       CONTROL_DESCRIPTOR_SIZE, size)) &&
         (banner == 0 || list_inside(at + read_u32(d + PAGE_OFFSET_BANNER_CONTROLS), banner,
                                     CONTROL_DESCRIPTOR_SIZE, size));
}

}  // namespace

// Five 4-byte numbers take bytes 0 to 19 and eight single bytes 20 to 27, so the face name starts
// at 28.
HeaderFont read_header_font(const uint8_t* p) {
  HeaderFont f;
  f.height = read_i32(p);
  f.width = read_i32(p + 4);
  f.escapement = read_i32(p + 8);
  f.orientation = read_i32(p + 12);
  f.weight = read_i32(p + 16);
  f.italic = p[20];
  f.underline = p[21];
  f.strike_out = p[22];
  f.char_set = p[23];
  f.out_precision = p[24];
  f.clip_precision = p[25];
  f.quality = p[26];
  f.pitch_and_family = p[27];
  memcpy(f.face_name, p + 28, HDR_FONT_FACE_SIZE);
  // A stored name that fills the whole field loses its last byte here, so later string calls stop
  // inside the array.
  f.face_name[HDR_FONT_FACE_SIZE - 1] = 0;
  return f;
}

bool resolve_setup_header(const uint8_t* header, uint32_t size, const uint8_t* builtin,
                          SetupHeader* out, const uint8_t* pages[PAGE_SLOTS]) {
  // Every fixed-offset read below relies on this size check.
  if (!header || size < HDR_FIXED_SIZE) return false;
  int32_t bar_count = read_i32(header + HDR_OFFSET_BUTTON_BAR_CONTROL_COUNT);
  uint32_t bar_offset = read_u32(header + HDR_OFFSET_BUTTON_BAR_CONTROLS);
  // The sign is tested before the cast, which would turn -1 into 4294967295. With no controls the
  // offset is not checked, so it must not be followed then.
  if (bar_count < 0 || (bar_count > 0 && !list_inside(bar_offset, (uint32_t)bar_count,
                                                      CONTROL_DESCRIPTOR_SIZE, size)))
    return false;
  for (int n = 0; n < STORED_PAGES; ++n) {
    uint32_t offset = read_u32(header + HDR_OFFSET_PAGES + 4 * n);
    // Offset 0 marks a slot without a page and gives a null entry, so users of the table must test
    // for null.
    if (offset != 0 && !descriptor_inside(header, size, offset)) return false;
    pages[n] = offset ? header + offset : nullptr;
  }
  pages[BUILTIN_PAGE] = builtin;

  // `out` is written only once every check has passed, while `pages` may already be partly filled
  // when a check fails.
  out->flags = read_u32(header + HDR_OFFSET_FLAGS);
  out->background_color_top = read_u32(header + HDR_OFFSET_BACKGROUND_COLOR_TOP);
  out->background_color_bottom = read_u32(header + HDR_OFFSET_BACKGROUND_COLOR_BOTTOM);
  out->wizard_width = read_i32(header + HDR_OFFSET_WIZARD_WIDTH);
  out->wizard_height = read_i32(header + HDR_OFFSET_WIZARD_HEIGHT);
  out->flags2 = read_u32(header + HDR_OFFSET_FLAGS2);
  out->font = read_header_font(header + HDR_OFFSET_FONT);
  out->button_bar_color = read_u32(header + HDR_OFFSET_BUTTON_BAR_COLOR);
  out->button_bar_height = read_i32(header + HDR_OFFSET_BUTTON_BAR_HEIGHT);
  out->button_bar_control_count = bar_count;
  out->button_bar_controls = bar_offset;
  return true;
}

PageDescriptor read_page_descriptor(const uint8_t* d) {
  PageDescriptor p;
  p.flags = read_u32(d + PAGE_OFFSET_FLAGS);
  p.background_color = read_u32(d + PAGE_OFFSET_BACKGROUND_COLOR);
  p.text_color = read_u32(d + PAGE_OFFSET_TEXT_COLOR);
  p.box_color = read_u32(d + PAGE_OFFSET_BOX_COLOR);
  p.panel_width = read_i32(d + PAGE_OFFSET_PANEL_WIDTH);
  p.panel_color = read_u32(d + PAGE_OFFSET_PANEL_COLOR);
  p.panel_picture = read_u32(d + PAGE_OFFSET_PANEL_PICTURE);
  p.banner_height = read_i32(d + PAGE_OFFSET_BANNER_HEIGHT);
  p.banner_color = read_u32(d + PAGE_OFFSET_BANNER_COLOR);
  p.banner_text_color = read_u32(d + PAGE_OFFSET_BANNER_TEXT_COLOR);
  p.banner_picture = read_u32(d + PAGE_OFFSET_BANNER_PICTURE);
  p.control_count = read_u16(d + PAGE_OFFSET_CONTROL_COUNT);
  p.banner_control_count = read_u16(d + PAGE_OFFSET_BANNER_CONTROL_COUNT);
  p.controls_offset = read_u32(d + PAGE_OFFSET_CONTROLS);
  p.banner_controls_offset = read_u32(d + PAGE_OFFSET_BANNER_CONTROLS);
  return p;
}

// The count decides, not the offset: the offset of an empty list was never checked and may point
// anywhere.
const uint8_t* page_controls(const uint8_t* d) {
  return read_u16(d + PAGE_OFFSET_CONTROL_COUNT) ? d + read_u32(d + PAGE_OFFSET_CONTROLS) : nullptr;
}

const uint8_t* banner_controls(const uint8_t* d) {
  return read_u16(d + PAGE_OFFSET_BANNER_CONTROL_COUNT)
             ? d + read_u32(d + PAGE_OFFSET_BANNER_CONTROLS)
             : nullptr;
}

// The index is not checked; it must be below the control count that belongs to this list.
ControlDescriptor read_control(const uint8_t* list, uint32_t index) {
  const uint8_t* c = list + index * CONTROL_DESCRIPTOR_SIZE;
  ControlDescriptor r;
  r.kind = read_u16(c + CONTROL_OFFSET_KIND);
  r.id = read_u16(c + CONTROL_OFFSET_ID);
  r.style = read_u32(c + CONTROL_OFFSET_STYLE);
  r.ex_style = read_u32(c + CONTROL_OFFSET_EX_STYLE);
  r.options = read_u32(c + CONTROL_OFFSET_OPTIONS);
  r.left = read_i32(c + CONTROL_OFFSET_LEFT);
  r.top = read_i32(c + CONTROL_OFFSET_TOP);
  r.right = read_i32(c + CONTROL_OFFSET_RIGHT);
  r.bottom = read_i32(c + CONTROL_OFFSET_BOTTOM);
  return r;
}
