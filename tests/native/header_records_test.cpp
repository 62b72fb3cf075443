/*
 * Checks that a setup header written from records resolves back to the same values, and that wrong
 * offsets, counts and sizes are refused. typical_header fills the records, written turns them into
 * bytes, and resolve_setup_header turns the bytes into a SetupHeader and one pointer per page
 * slot. Pages and controls are then read through those pointers into the byte buffer, so the
 * buffer has to outlive them. The refusal cases start from a valid header and change one field or
 * the size, so that a single difference decides the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvex/controls.h"
#include "orvex/pages.h"
#include "package/header_records.h"
#include "writer/header_writer.h"

using namespace orvex;
using namespace orvex::writer;

namespace {

// Resolving puts this address into slot BUILTIN_PAGE whatever the header holds there. The tests
// compare the address and do not look at the byte.
const uint8_t builtin_marker[1] = {0};

// Buttons are 80 wide and 23 high: left 310 gives right 390, top 12 gives bottom 35. The read-back
// test relies on these numbers.
ControlRecord push_button(uint16_t id, int32_t left) {
  ControlRecord c;
  c.kind = CONTROL_BUTTON;
  c.id = id;
  c.style = 0x50010000;
  c.left = left;
  c.top = 12;
  c.right = left + 80;
  c.bottom = 35;
  return c;
}

// The typical package: gradient and maximised background, 490 x 348, three
// buttons, pages 0, 1, 3, 4, 5 and 6.
SetupHeaderRecord typical_header() {
  SetupHeaderRecord h;
  h.flags = 0x01000000 | HDR_MAXIMIZED | HDR_GRADIENT;
  h.background_color_top = 0x00FF0000;
  h.background_color_bottom = 0;
  h.wizard_width = 490;
  h.wizard_height = 348;
  h.flags2 = HDR2_BUTTON_BAR_LINE | HDR2_THEMED_CONTROLS;
  h.font.height = -11;
  h.font.weight = 400;
  h.font.char_set = 1;
  h.font.face_name = "Arial";
  h.button_bar_height = 48;
  h.button_bar_controls = {push_button(ID_BACK, 220), push_button(ID_NEXT, 310),
                           push_button(ID_CANCEL, 400)};
  // Assigning a slot makes that page present; the slots left out are expected to resolve to null.
  for (int n : {0, 1, 3, 4, 5, 6}) {
    PageRecord p;
    p.flags = PAGE_BANNER_LINE;
    p.background_color = 0x00FFFFFF;
    p.banner_height = 58;
    p.banner_color = 0x00FFFFFF;
    // Only the welcome page gets a panel, and further down only the information page gets a text
    // box title, so pages that were mixed up would show in the read-back.
    p.panel_width = n == PAGE_WELCOME ? 164 : 0;
    p.panel_picture = n == PAGE_WELCOME ? 1 : 0;
    ControlRecord text;
    text.kind = CONTROL_RICH_TEXT;
    text.id = (uint16_t)(ID_TEXT1 + n);  // one id per page
    text.right = CONTROL_FILL_PAGE;
    text.bottom = CONTROL_FILL_PAGE;
    p.controls = {text, push_button(ID_BROWSE, 10)};
    ControlRecord title;
    title.kind = CONTROL_RICH_TEXT;
    title.id = ID_BANNER_TITLE;
    title.options = n == PAGE_INFORMATION ? CONTROL_TEXT_BOX : 0;
    p.banner_controls = {title};
    h.pages[n] = p;
  }
  return h;
}

// If the records are refused, the calling test fails with the writer's own message.
Bytes written(const SetupHeaderRecord& h) {
  Bytes b;
  std::string error;
  EXPECT_TRUE(write_setup_header(h, &b, &error)) << error;
  return b;
}

void set_u32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

// The top byte is widened before the shift because 0x80 or more shifted by 24 does not fit a
// signed int; the three lower bytes do.
uint32_t get_u32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// size may be smaller than the buffer: a shortened header is tested by passing less than b.size()
// and leaving the bytes alone.
bool resolves(const Bytes& b, uint32_t size) {
  SetupHeader h;
  const uint8_t* pages[PAGE_SLOTS];
  return resolve_setup_header(b.data(), size, builtin_marker, &h, pages);
}

}  // namespace

TEST(SetupHeader, WrittenHeaderReadsBack) {
  Bytes b = written(typical_header());
  set_u32(b, HDR_OFFSET_PAGES + 4 * BUILTIN_PAGE, 0x12345678);  // never read
  SetupHeader h;
  const uint8_t* pages[PAGE_SLOTS];
  ASSERT_TRUE(resolve_setup_header(b.data(), (uint32_t)b.size(), builtin_marker, &h, pages));
  EXPECT_EQ(h.flags, 0x01000000 | HDR_MAXIMIZED | HDR_GRADIENT);
  EXPECT_EQ(h.background_color_top, 0x00FF0000u);
  EXPECT_EQ(h.wizard_width, 490);
  EXPECT_EQ(h.wizard_height, 348);
  EXPECT_EQ(h.flags2, HDR2_BUTTON_BAR_LINE | HDR2_THEMED_CONTROLS);
  EXPECT_EQ(h.font.height, -11);
  EXPECT_EQ(h.font.weight, 400);
  EXPECT_EQ(h.font.char_set, 1);
  EXPECT_STREQ(h.font.face_name, "Arial");
  // typical_header does not set this colour, so the record's default has to survive writing and
  // reading.
  EXPECT_EQ(h.button_bar_color, NO_COLOR);
  EXPECT_EQ(h.button_bar_height, 48);
  ASSERT_EQ(h.button_bar_control_count, 3);
  // The offset of the button bar list counts from the start of the header, whereas page and banner
  // lists are found from their page descriptor.
  ControlDescriptor next = read_control(b.data() + h.button_bar_controls, 1);
  EXPECT_EQ(next.kind, CONTROL_BUTTON);
  EXPECT_EQ(next.id, ID_NEXT);
  EXPECT_EQ(next.left, 310);
  EXPECT_EQ(next.right, 390);
  EXPECT_EQ(next.bottom, 35);

  EXPECT_EQ(pages[PAGE_LICENCE], nullptr);
  EXPECT_EQ(pages[7], nullptr);
  EXPECT_EQ(pages[BUILTIN_PAGE], builtin_marker);
  for (int n : {0, 1, 3, 4, 5, 6}) {
    ASSERT_NE(pages[n], nullptr) << n;
    PageDescriptor d = read_page_descriptor(pages[n]);
    EXPECT_EQ(d.flags, PAGE_BANNER_LINE);
    EXPECT_EQ(d.banner_height, 58);
    EXPECT_EQ(d.text_color, NO_COLOR);
    EXPECT_EQ(d.panel_width, n == PAGE_WELCOME ? 164 : 0);
    ASSERT_EQ(d.control_count, 2);
    ASSERT_EQ(d.banner_control_count, 1);
    ControlDescriptor text = read_control(page_controls(pages[n]), 0);
    EXPECT_EQ(text.kind, CONTROL_RICH_TEXT);
    EXPECT_EQ(text.id, ID_TEXT1 + n);
    EXPECT_EQ(text.right, CONTROL_FILL_PAGE);
    EXPECT_EQ(read_control(page_controls(pages[n]), 1).id, ID_BROWSE);
    ControlDescriptor title = read_control(banner_controls(pages[n]), 0);
    EXPECT_EQ(title.id, ID_BANNER_TITLE);
    EXPECT_EQ(title.options, n == PAGE_INFORMATION ? CONTROL_TEXT_BOX : 0u);
  }
}

TEST(SetupHeader, EmptyListsHaveNoRecords) {
  SetupHeaderRecord r;
  r.pages[PAGE_DIRECTORY] = PageRecord{};
  Bytes b = written(r);
  // Without controls the bytes end right after the one descriptor. The list accessors then give
  // null rather than a pointer to the end.
  EXPECT_EQ(b.size(), HDR_FIXED_SIZE + PAGE_DESCRIPTOR_SIZE);
  SetupHeader h;
  const uint8_t* pages[PAGE_SLOTS];
  ASSERT_TRUE(resolve_setup_header(b.data(), (uint32_t)b.size(), builtin_marker, &h, pages));
  EXPECT_EQ(h.button_bar_control_count, 0);
  EXPECT_EQ(page_controls(pages[PAGE_DIRECTORY]), nullptr);
  EXPECT_EQ(banner_controls(pages[PAGE_DIRECTORY]), nullptr);
}

TEST(SetupHeader, RecordsOutsideTheHeaderReject) {
  const Bytes good = written(typical_header());
  const uint32_t size = (uint32_t)good.size();
  // List offsets in a page are relative to its descriptor, hence the subtractions below. An offset
  // of size - page4 - 2 * RECORD lets two records end exactly at size, which is accepted; one byte
  // more and they end at size + 1.
  const uint32_t page4 = get_u32(good, HDR_OFFSET_PAGES + 4 * PAGE_CONFIRMATION);
  const uint32_t licence_slot = HDR_OFFSET_PAGES + 4 * PAGE_LICENCE;  // empty in this header
  const uint32_t RECORD = CONTROL_DESCRIPTOR_SIZE;
  // The fixed part alone is refused because the page slots still hold offsets to descriptors
  // behind it. Offsets near 4 GiB cover sums that wrap in 32 bits: 0xFFFFFFF0 + 16 is 0, which
  // would look as if it lay inside the header.
  struct Case {
    const char* what;
    uint32_t field;  // offset of the u32 to change; ~0u: none
    uint32_t value;
    uint32_t size;
    bool resolves;
  } cases[] = {
      {"the header as written", ~0u, 0, size, true},
      {"shorter than the fixed part", ~0u, 0, HDR_FIXED_SIZE - 1, false},
      {"the fixed part alone, no pages", ~0u, 0, HDR_FIXED_SIZE, false},
      {"page offset at the end", licence_slot, size, size, false},
      {"descriptor running past the end", licence_slot, size - PAGE_DESCRIPTOR_SIZE + 1, size,
       false},
      {"page offset near 4 GiB", HDR_OFFSET_PAGES, 0xFFFFFFF0u, size, false},
      {"page list past the end", page4 + PAGE_OFFSET_CONTROLS, size - page4 - 2 * RECORD + 1, size,
       false},
      {"page list ending at the end", page4 + PAGE_OFFSET_CONTROLS, size - page4 - 2 * RECORD, size,
       true},
      {"banner list past the end", page4 + PAGE_OFFSET_BANNER_CONTROLS, size - page4 - RECORD + 1,
       size, false},
      {"banner list offset near 4 GiB", page4 + PAGE_OFFSET_BANNER_CONTROLS, 0xFFFFFFE0u, size,
       false},
      {"button bar past the end", HDR_OFFSET_BUTTON_BAR_CONTROLS, size - 3 * RECORD + 1, size,
       false},
      {"button bar count too large", HDR_OFFSET_BUTTON_BAR_CONTROL_COUNT, 0x08000000u, size, false},
      {"negative button bar count", HDR_OFFSET_BUTTON_BAR_CONTROL_COUNT, 0xFFFFFFFFu, size, false},
      {"slot 10 is never read", HDR_OFFSET_PAGES + 4 * BUILTIN_PAGE, 0xFFFFFFFFu, size, true},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.field != ~0u) set_u32(b, c.field, c.value);
    EXPECT_EQ(resolves(b, c.size), c.resolves) << c.what;
  }
  // An empty list may carry any offset: nothing is read there.
  Bytes b = good;
  set_u32(b, page4 + PAGE_OFFSET_BANNER_CONTROLS, 0xFFFFFFF0u);
  // The count was 1, so clearing its low byte makes it 0.
  b[page4 + PAGE_OFFSET_BANNER_CONTROL_COUNT] = 0;
  set_u32(b, HDR_OFFSET_BUTTON_BAR_CONTROLS, 0xFFFFFFF0u);
  set_u32(b, HDR_OFFSET_BUTTON_BAR_CONTROL_COUNT, 0);
  EXPECT_TRUE(resolves(b, size));
}

TEST(SetupHeader, WriterRefusesWhatDoesNotFit) {
  SetupHeaderRecord h;
  // 31 characters and the terminating zero take 32 bytes, so 32 characters are one too many. The
  // same record is written again with the shorter name, which leaves the name as the only cause of
  // the refusal.
  h.font.face_name = std::string(32, 'F');
  Bytes b;
  std::string error;
  EXPECT_FALSE(write_setup_header(h, &b, &error));
  EXPECT_NE(error.find("font"), std::string::npos);
  h.font.face_name = std::string(31, 'F');
  EXPECT_TRUE(write_setup_header(h, &b, &error));
}
