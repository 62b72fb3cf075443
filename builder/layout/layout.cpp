/*
 * Turns the project's wizard and background settings into the header layout: flags, colours,
 * fonts, and a list of positioned controls for the button bar, each page and its banner.
 * generate_layout works page by page: the panel takes width, the banner and button bar take
 * height, and page_controls fills what remains. Control lists given in the project replace the
 * generated ones and get default styles where they name none. Rectangles are left, top, right,
 * bottom in pixels, relative to the area the controls belong to.
 */
#include "layout/layout.h"

#include <algorithm>

#include "orvex/controls.h"
#include "orvex/pages.h"
#include "orvex/setup_header_format.h"

namespace orvex::build {

namespace {

// WS_CHILD and WS_VISIBLE together. These names are macros in windows.h, so including that header
// here would break the definitions.
constexpr uint32_t WS_CHILD_VISIBLE = 0x50000000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr uint32_t ES_MULTILINE = 0x4, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                   ES_READONLY = 0x800;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1, BS_AUTOCHECKBOX = 0x3, BS_GROUPBOX = 0x7,
                   BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t PBS_SMOOTH = 0x1;

constexpr int BUTTON_W = 75, BUTTON_H = 23;
constexpr int MARGIN = 16;

Control control(uint16_t kind, uint16_t id, int x, int y, int right, int bottom,
                uint32_t options = 0) {
  Control c;
  c.kind = kind;
  c.id = id;
  c.options = options;
  c.style = default_style(kind, id);
  // A text box is a rich text control that scrolls, has a border and can be reached with Tab;
  // without the option the same kind serves as a plain label.
  if (kind == CONTROL_RICH_TEXT && (options & CONTROL_TEXT_BOX))
    c.style =
        WS_CHILD_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
  if (kind == CONTROL_EDIT || (kind == CONTROL_RICH_TEXT && (options & CONTROL_TEXT_BOX)))
    c.ex_style = WS_EX_CLIENTEDGE;
  c.left = x;
  c.top = y;
  // Keeps a rectangle from turning inside out on a page too small for its contents; it becomes
  // empty instead.
  c.right = std::max(right, x);
  c.bottom = std::max(bottom, y);
  return c;
}

Control label(uint16_t id, int x, int y, int right, int bottom) {
  return control(CONTROL_RICH_TEXT, id, x, y, right, bottom);
}

// Line height of the wizard font, in pixels.
int line_height(const Font& f) {
  // As in a Windows LOGFONT, a negative height is the character height and a positive one the cell
  // height, of which three quarters are taken; 0 counts as 11. A height of -11 gives 11 + 2 + 1 =
  // 14, and 16 gives 12 + 3 + 1 = 16.
  int h = f.height < 0 ? -f.height : (f.height > 0 ? f.height * 3 / 4 : 11);
  return h + h / 4 + 1;
}

// A large-print title of up to two lines: the default welcome and finish
// texts use 12 pt, which a long product name (or language) wraps.
int title_height(const Font& f) {
  Font large = f;
  large.height = -16;  // 12 pt at 96 dpi
  // For a font of height -11 the first value is 2 * 14 + 8 = 36 and the second 2 * 21 = 42, so 42
  // is used. A larger wizard font makes the first one win.
  return std::max(line_height(f) * 2 + 8, 2 * line_height(large));
}

// `w` and `h` are the page's own area, without panel, banner and button bar. Most controls are
// stacked downwards by advancing `y`, while some are placed from the bottom edge, and nothing here
// checks that the two groups stay apart. A kind without a case gives an empty list. The ids
// produced for each kind match required_controls, so change both together.
std::vector<Control> page_controls(int kind, int w, int h, const Font& font) {
  const int lh = line_height(font);
  const int m = MARGIN;
  const int right = w - m;
  std::vector<Control> c;
  switch (kind) {
    case PAGE_WELCOME: {
      // With a font height of -11 the title takes 16 to 58, the second text 68 to 152 and the
      // third 160 to 202.
      int y = 16;
      c.push_back(label(ID_TEXT1, m, y, right, y + title_height(font)));
      y += title_height(font) + 10;
      c.push_back(label(ID_TEXT2, m, y, right, y + 6 * lh));
      y += 6 * lh + 8;
      c.push_back(label(ID_TEXT3, m, y, right, y + 3 * lh));
      c.push_back(label(ID_TEXT4, m, h - 12 - 2 * lh, right, h - 12));
      break;
    }
    case PAGE_INFORMATION:  // one text box; (1, 3) is the Next caption, not a text
      c.push_back(control(CONTROL_RICH_TEXT, ID_TEXT1, m, 12, right, h - 12, CONTROL_TEXT_BOX));
      break;
    case PAGE_LICENCE: {
      // Computed from the bottom up, so the licence text gets all the height left over. With h =
      // 300 and a line height of 14, decline is at 275 to 292, accept at 256 to 273, the question
      // at 224 to 252 and the text box at 10 to 218.
      int decline_bottom = h - 8;
      int decline_top = decline_bottom - 17;
      int accept_top = decline_top - 19;
      int question_bottom = accept_top - 4;
      int question_top = question_bottom - 2 * lh;
      c.push_back(
          control(CONTROL_RICH_TEXT, ID_TEXT1, m, 10, right, question_top - 6, CONTROL_TEXT_BOX));
      c.push_back(label(ID_TEXT2, m, question_top, right, question_bottom));
      // Accept comes before decline because it alone carries WS_GROUP, and a Win32 radio group
      // runs forward from the control with that style.
      c.push_back(control(CONTROL_RADIO, ID_ACCEPT, m, accept_top, right, accept_top + 17));
      c.push_back(control(CONTROL_RADIO, ID_DECLINE, m, decline_top, right, decline_bottom));
      break;
    }
    case PAGE_DIRECTORY: {
      int y = 12;
      c.push_back(label(ID_TEXT1, m, y, right, y + 3 * lh));
      y += 3 * lh + 12;
      const int browse_w = 32;
      c.push_back(control(CONTROL_EDIT, ID_FOLDER, m, y, right - browse_w - 8, y + 21));
      // One pixel taller than the edit field at top and bottom, which makes it 23 high beside the
      // field's 21.
      c.push_back(control(CONTROL_BUTTON, ID_BROWSE, right - browse_w, y - 1, right, y + 22));
      y += 21 + 12;
      c.push_back(label(ID_TEXT2, m, y, right, y + 2 * lh));
      y += 2 * lh + 4;
      c.push_back(label(ID_TEXT3, m, y, right, y + lh));
      y += lh + 4;
      c.push_back(label(ID_TEXT4, m, y, right, y + lh));
      // The two space lines are placed from the bottom: with h = 300 and a line height of 14,
      // available starts at 274 and required at 256.
      int avail_y = h - 12 - lh;
      int req_y = avail_y - lh - 4;
      // The labels get half the usable width, up to 180. A page 400 wide ends them at 196 and one
      // 300 wide at 150; the values start 4 pixels further right.
      int label_right = m + std::min(180, (w - 2 * m) / 2);
      c.push_back(label(ID_REQUIRED_LABEL, m, req_y, label_right, req_y + lh));
      c.push_back(label(ID_REQUIRED, label_right + 4, req_y, right, req_y + lh));
      c.push_back(label(ID_AVAILABLE_LABEL, m, avail_y, label_right, avail_y + lh));
      c.push_back(label(ID_AVAILABLE, label_right + 4, avail_y, right, avail_y + lh));
      break;
    }
    case PAGE_CONFIRMATION: {
      int y = 12;
      c.push_back(label(ID_TEXT1, m, y, right, y + 3 * lh));
      y += 3 * lh + 10;
      c.push_back(label(ID_TEXT2, m, y, right, y + 5 * lh));
      y += 5 * lh + 8;
      c.push_back(label(ID_TEXT3, m, y, right, y + 2 * lh));
      c.push_back(label(ID_TEXT4, m, h - 12 - 2 * lh, right, h - 12));
      break;
    }
    case PAGE_INSTALLATION: {
      int y = 16;
      c.push_back(label(ID_TEXT1, m, y, right, y + lh));
      y += lh + 2;
      c.push_back(label(ID_CURRENT_FILE, m, y, right, y + lh));
      y += lh + 8;
      const int percent_w = 44;
      // The bar stops 8 pixels short of the percentage, which has a fixed width at the right
      // margin.
      c.push_back(control(CONTROL_PROGRESS, ID_PROGRESS, m, y, right - percent_w - 8, y + 18));
      c.push_back(control(CONTROL_STATIC, ID_PERCENT, right - percent_w, y + 2, right, y + 2 + lh));
      y += 18 + 14;
      c.push_back(label(ID_TEXT2, m, y, right, y + 3 * lh));
      y += 3 * lh + 6;
      c.push_back(label(ID_TEXT3, m, y, right, y + 2 * lh));
      c.push_back(label(ID_TEXT4, m, h - 12 - 2 * lh, right, h - 12));
      break;
    }
    case PAGE_FINISH: {
      int y = 16;
      c.push_back(label(ID_TEXT1, m, y, right, y + title_height(font)));
      y += title_height(font) + 10;
      c.push_back(label(ID_TEXT2, m, y, right, y + 4 * lh));
      y += 4 * lh + 8;
      c.push_back(label(ID_TEXT3, m, y, right, y + 3 * lh));
      y += 3 * lh + 10;
      c.push_back(control(CONTROL_BUTTON, ID_DOCUMENTS, m, y, m + 180, y + BUTTON_H));
      y += BUTTON_H + 8;
      c.push_back(control(CONTROL_CHECK_BOX, ID_LAUNCH, m, y, right, y + 17));
      // The failure template lands here first; the finish page clears it.
      c.push_back(label(ID_TEXT4, m, h - 12 - 2 * lh, right, h - 12));
      break;
    }
  }
  return c;
}

std::vector<Control> button_bar(int w, int h) {
  // Placed from the right edge: for a bar of 500 by 47, cancel starts at 413, next at 328 and back
  // at 253, all at y = 12. Back and next touch, while cancel stands 10 pixels apart.
  int y = (h - BUTTON_H) / 2;
  int cancel_x = w - 12 - BUTTON_W;
  int next_x = cancel_x - 10 - BUTTON_W;
  int back_x = next_x - BUTTON_W;
  return {
      control(CONTROL_BUTTON, ID_BACK, back_x, y, back_x + BUTTON_W, y + BUTTON_H),
      control(CONTROL_BUTTON, ID_NEXT, next_x, y, next_x + BUTTON_W, y + BUTTON_H),
      control(CONTROL_BUTTON, ID_CANCEL, cancel_x, y, cancel_x + BUTTON_W, y + BUTTON_H),
  };
}

// Custom controls without a style get the kind's default.
std::vector<Control> with_styles(std::vector<Control> list) {
  for (Control& c : list) {
    // A control with a style of its own is left entirely as given, including an extended style of
    // 0.
    if (c.style != 0) continue;
    // Built just for its styles, so the empty rectangle does not matter. The options must be
    // passed on, as they decide whether a rich text control is a text box.
    Control d = control(c.kind, c.id, 0, 0, 0, 0, c.options);
    c.style = d.style;
    if (c.ex_style == 0) c.ex_style = d.ex_style;
  }
  return list;
}

}  // namespace

writer::FontRecord font_record(const Font& font) {
  writer::FontRecord f;
  f.height = font.height;
  f.weight = font.weight;
  f.italic = font.italic ? 1 : 0;
  f.underline = font.underline ? 1 : 0;
  f.char_set = (uint8_t)font.charset;
  f.quality = 5;  // CLEARTYPE_QUALITY where the system has it
  f.face_name = font.face;
  return f;
}

// Each result contains WS_CHILD_VISIBLE and so is never 0, which lets with_styles take 0 to mean
// that no style was given.
uint32_t default_style(uint16_t kind, uint16_t id) {
  switch (kind) {
    case CONTROL_STATIC:
      // The percentage is right-aligned so that its digits end at the margin.
      return WS_CHILD_VISIBLE | (id == ID_PERCENT ? SS_RIGHT : 0);
    case CONTROL_EDIT:
      return WS_CHILD_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    case CONTROL_BUTTON:
      // Next is drawn as the default button.
      return WS_CHILD_VISIBLE | WS_TABSTOP | (id == ID_NEXT ? BS_DEFPUSHBUTTON : 0);
    case CONTROL_CHECK_BOX:
      return WS_CHILD_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    case CONTROL_RADIO:
      // The accept button opens the group; Tab reaches the group once.
      return WS_CHILD_VISIBLE | BS_AUTORADIOBUTTON | (id == ID_ACCEPT ? WS_GROUP | WS_TABSTOP : 0);
    case CONTROL_GROUP_BOX:
      return WS_CHILD_VISIBLE | BS_GROUPBOX;
    case CONTROL_PROGRESS:
      return WS_CHILD_VISIBLE | PBS_SMOOTH;
    case CONTROL_RICH_TEXT:
      return WS_CHILD_VISIBLE | ES_MULTILINE | ES_READONLY;
  }
  return WS_CHILD_VISIBLE;
}

// The ids must stay the same set that page_controls generates for the kind. An unknown kind
// requires nothing.
std::vector<uint16_t> required_controls(int page_kind) {
  switch (page_kind) {
    case PAGE_WELCOME:
      return {ID_TEXT1, ID_TEXT2, ID_TEXT3, ID_TEXT4};
    case PAGE_INFORMATION:
      return {ID_TEXT1};
    case PAGE_LICENCE:
      return {ID_TEXT1, ID_TEXT2, ID_ACCEPT, ID_DECLINE};
    case PAGE_DIRECTORY:
      return {ID_TEXT1,  ID_TEXT2,    ID_TEXT3,          ID_TEXT4,           ID_FOLDER,
              ID_BROWSE, ID_REQUIRED, ID_REQUIRED_LABEL, ID_AVAILABLE_LABEL, ID_AVAILABLE};
    case PAGE_CONFIRMATION:
      return {ID_TEXT1, ID_TEXT2, ID_TEXT3, ID_TEXT4};
    case PAGE_INSTALLATION:
      return {ID_TEXT1, ID_TEXT2, ID_TEXT3, ID_TEXT4, ID_CURRENT_FILE, ID_PROGRESS, ID_PERCENT};
    case PAGE_FINISH:
      return {ID_TEXT1, ID_TEXT2, ID_TEXT3, ID_TEXT4, ID_DOCUMENTS, ID_LAUNCH};
  }
  return {};
}

HeaderLayout generate_layout(const Project& project, const std::vector<int>& pages,
                             const PictureNumbering& number_picture) {
  const Wizard& wz = project.wizard;
  const Background& bg = project.background;
  HeaderLayout h;
  // Without a background window none of these flags is set, while the two colours below are copied
  // either way. Placement and alignment words other than those tested add no flag.
  if (bg.enabled) {
    h.flags |= HDR_BACKGROUND_WINDOW;
    if (bg.gradient) h.flags |= HDR_GRADIENT;
    if (bg.maximized) h.flags |= HDR_MAXIMIZED;
    if (bg.framed) h.flags |= HDR_FRAMED_BACKGROUND;
    if (bg.placement == "tile")
      h.flags |= HDR_PICTURE_TILE;
    else if (bg.placement == "stretch")
      h.flags |= HDR_PICTURE_STRETCH;
    if (bg.horizontal == "center")
      h.flags |= HDR_PICTURE_HCENTER;
    else if (bg.horizontal == "right")
      h.flags |= HDR_PICTURE_RIGHT;
    if (bg.vertical == "center")
      h.flags |= HDR_PICTURE_VCENTER;
    else if (bg.vertical == "bottom")
      h.flags |= HDR_PICTURE_BOTTOM;
  }
  h.background_color_top = bg.top_color;
  h.background_color_bottom = bg.bottom_color;
  h.wizard_width = wz.width;
  h.wizard_height = wz.height;
  h.flags2 = (wz.button_bar_line ? HDR2_BUTTON_BAR_LINE : 0) |
             (wz.themed_controls ? HDR2_THEMED_CONTROLS : 0);
  h.font = font_record(wz.font);
  h.button_bar_color = wz.button_bar_color;
  h.button_bar_height = wz.button_bar_height;
  // `given` decides, not the length: a list given empty results in a bar without buttons.
  h.button_bar_controls = wz.button_bar_controls.given
                              ? with_styles(wz.button_bar_controls.controls)
                              : button_bar(wz.width, wz.button_bar_height);

  for (int kind : pages) {
    // `kind` indexes both wz.pages and h.pages, so values outside the range are skipped. A kind
    // listed twice is laid out again and overwrites its first result.
    if (kind < 0 || kind >= PAGE_KIND_COUNT) continue;
    const PageStyle& s = wz.pages[kind];
    const bool outer = kind == PAGE_WELCOME || kind == PAGE_FINISH;
    PageLayout p;
    const std::optional<Picture>& panel_picture =
        s.panel_picture ? s.panel_picture : wz.panel.picture;
    // A page's own setting wins. Otherwise the welcome and finish pages show a panel when there is
    // a picture for it, and the other pages show none.
    bool panel = s.panel.value_or(outer && panel_picture.has_value());
    // The default is the opposite of the panel's: inner pages have a banner, outer ones do not.
    bool banner = s.banner.value_or(!outer);
    // An outer page that is given a banner falls back to the inner page colour.
    p.background_color =
        s.page_color.value_or(outer && !banner ? wz.outer_page_color : wz.page_color);
    p.text_color = s.text_color.value_or(wz.text_color);
    p.box_color = s.box_color.value_or(wz.box_color);
    if (panel) {
      p.panel_width = wz.panel.width;
      p.panel_color = s.panel_color.value_or(wz.panel.color);
      if (wz.panel.line) p.flags |= PAGE_PANEL_LINE;
      if (wz.panel.center) p.flags |= PAGE_PANEL_CENTER;
      if (wz.panel.frame) p.flags |= PAGE_PANEL_FRAME;
      if (panel_picture) {
        int pw = 0, ph = 0;
        // The size handed back is not used here; the panel keeps its configured width.
        p.panel_picture = number_picture(*panel_picture, p.panel_color, &pw, &ph);
      }
    }
    // Must follow the panel block, which sets the width subtracted here.
    int page_w = wz.width - p.panel_width;
    int banner_picture_w = 0;
    if (banner) {
      p.banner_height = wz.banner.height;
      p.banner_color = s.banner_color.value_or(wz.banner.color);
      p.banner_text_color = s.banner_text_color.value_or(wz.banner.text_color);
      if (wz.banner.line) p.flags |= PAGE_BANNER_LINE;
      if (wz.banner.vcenter) p.flags |= PAGE_BANNER_VCENTER;
      if (wz.banner.frame) p.flags |= PAGE_BANNER_FRAME;
      if (wz.banner.picture_right) p.flags |= PAGE_BANNER_RIGHT;
      const std::optional<Picture>& pic = s.banner_picture ? s.banner_picture : wz.banner.picture;
      if (pic) {
        int pw = 0, ph = 0;
        p.banner_picture = number_picture(*pic, p.banner_color, &pw, &ph);
        banner_picture_w = pw;
      }
      if (s.banner_controls.given) {
        p.banner_controls = with_styles(s.banner_controls.controls);
      } else {
        // Texts keep clear of the picture on its side.
        int left = 16, right = page_w - 16;
        // On a page 500 wide, a 60-pixel picture on the left moves the texts' start to 72, and on
        // the right it moves their end to 428. The max and min leave the texts at least 40 pixels
        // when the picture is very wide.
        if (banner_picture_w > 0) {
          if (wz.banner.picture_right)
            right = std::max(left + 40, page_w - banner_picture_w - 12);
          else
            left = std::min(right - 40, banner_picture_w + 12);
        }
        int lh = line_height(wz.font);
        // Centres a title line and two subtitle lines, but never above 4. A banner of 60 with a
        // line height of 14 puts the title at 7 to 23 and the subtitle at 25 to 55; in a low
        // banner the subtitle is cut 2 pixels above the lower edge.
        int title_y = std::max(4, (p.banner_height - 3 * lh - 4) / 2);
        p.banner_controls.push_back(label(ID_BANNER_TITLE, left, title_y, right, title_y + lh + 2));
        p.banner_controls.push_back(label(ID_BANNER_SUBTITLE, left + 12, title_y + lh + 4, right,
                                          std::min(p.banner_height - 2, title_y + 3 * lh + 6)));
      }
    }
    // Needs the banner height set above: a wizard of 400 with a bar of 47 and a banner of 60
    // leaves 293.
    int page_h = wz.height - wz.button_bar_height - p.banner_height;
    p.controls = s.controls.given ? with_styles(s.controls.controls)
                                  : page_controls(kind, page_w, page_h, wz.font);
    h.pages[kind] = p;
  }
  return h;
}

}  // namespace orvex::build
