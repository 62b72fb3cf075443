/*
 * Checks the limits first, then appends the fields in the order of the format to a local buffer,
 * so `out` is untouched on failure. The buffer's size serves as the running offset: each page's
 * place is written back into the page table just before the page is appended.
 */
#include "writer/header_writer.h"

#include <cstring>

namespace orvex::writer {

namespace {

// Overwrites four bytes that must already exist, lowest first: 0x1234 becomes 34 12 00 00.
void set_u32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

void put_controls(Bytes& b, const std::vector<ControlRecord>& controls) {
  for (const ControlRecord& c : controls) {
    put_u16(b, c.kind);
    put_u16(b, c.id);
    put_u32(b, c.style);
    put_u32(b, c.ex_style);
    put_u32(b, c.options);
    put_u32(b, (uint32_t)c.left);
    put_u32(b, (uint32_t)c.top);
    put_u32(b, (uint32_t)c.right);
    put_u32(b, (uint32_t)c.bottom);
  }
}

void put_font(Bytes& b, const FontRecord& f) {
  for (int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight})
    put_u32(b, (uint32_t)v);
  for (uint8_t v : {f.italic, f.underline, f.strike_out, f.char_set, f.out_precision,
                    f.clip_precision, f.quality, f.pitch_and_family})
    put_u8(b, v);
  // Zero-filled, so a shorter name ends in a zero. The copy relies on write_setup_header having
  // refused names that do not fit.
  char face[HDR_FONT_FACE_SIZE] = {};
  std::memcpy(face, f.face_name.data(), f.face_name.size());
  put_bytes(b, face, sizeof face);
}

void put_page(Bytes& b, const PageRecord& p) {
  // Both offsets count from the start of this page's descriptor, and 0 means no controls. With 3
  // page controls the banner's begin 3 * CONTROL_DESCRIPTOR_SIZE after the descriptor, so
  // put_controls must write exactly that size for each.
  uint32_t controls = p.controls.empty() ? 0 : PAGE_DESCRIPTOR_SIZE;
  uint32_t banner = p.banner_controls.empty() ? 0
                                              : PAGE_DESCRIPTOR_SIZE + (uint32_t)p.controls.size() *
                                                                           CONTROL_DESCRIPTOR_SIZE;
  for (uint32_t v :
       {p.flags, p.background_color, p.text_color, p.box_color, (uint32_t)p.panel_width,
        p.panel_color, p.panel_picture, (uint32_t)p.banner_height, p.banner_color,
        p.banner_text_color, p.banner_picture})
    put_u32(b, v);
  put_u16(b, (uint16_t)p.controls.size());
  put_u16(b, (uint16_t)p.banner_controls.size());
  put_u32(b, controls);
  put_u32(b, banner);
  put_controls(b, p.controls);
  put_controls(b, p.banner_controls);
}

}  // namespace

bool write_setup_header(const SetupHeaderRecord& h, Bytes* out, std::string* error) {
  if (h.font.face_name.size() >= HDR_FONT_FACE_SIZE ||
      h.font.face_name.find('\0') != std::string::npos) {
    if (error) *error = "the font name \"" + h.font.face_name + "\" is longer than 31 bytes";
    return false;
  }
  for (int n = 0; n < STORED_PAGES; ++n) {
    const std::optional<PageRecord>& p = h.pages[n];
    // The counts are stored in 16 bits.
    if (p && (p->controls.size() > 0xFFFF || p->banner_controls.size() > 0xFFFF)) {
      if (error) *error = "page " + std::to_string(n) + " has more than 65535 controls";
      return false;
    }
  }
  Bytes b;
  for (uint32_t v : {h.flags, h.background_color_top, h.background_color_bottom,
                     (uint32_t)h.wizard_width, (uint32_t)h.wizard_height, h.flags2})
    put_u32(b, v);
  put_font(b, h.font);
  put_u32(b, h.button_bar_color);
  put_u32(b, (uint32_t)h.button_bar_height);
  put_u32(b, (uint32_t)h.button_bar_controls.size());
  put_u32(b, h.button_bar_controls.empty() ? 0 : HDR_FIXED_SIZE);
  // Page table entries left at zero mark pages the package does not have.
  b.resize(HDR_FIXED_SIZE, 0);  // reserved bytes and the page table
  put_controls(b, h.button_bar_controls);
  for (int n = 0; n < STORED_PAGES; ++n) {
    if (!h.pages[n]) continue;
    set_u32(b, HDR_OFFSET_PAGES + 4 * n, (uint32_t)b.size());
    put_page(b, *h.pages[n]);
  }
  *out = std::move(b);
  return true;
}

}  // namespace orvex::writer
