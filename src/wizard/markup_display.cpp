#include "wizard/markup_display.h"

#include <string.h>

#include "base/file_layer.h"
#include "base/path_variables.h"
#include "engine/programs.h"
#include "orvex/setup_header_format.h"
#include "wizard/markup.h"
#include "wizard/page_controls.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr int MAX_LINK_CONTROLS = 50;
constexpr uint32_t LINK_TEXT_SIZE = 500;
// A label's text that runs past its bottom is shown smaller, a tenth at a
// time, down to half its size. A fifth of a line past the bottom is only
// the last line's spacing below its letters: that text still fits.
constexpr int FIT_STEP_PERCENT = 10;
constexpr LONG FIT_SPACING_PART = 5;
constexpr int FIT_SMALLEST_PERCENT = 50;
constexpr int SIZES_AS_GIVEN = 0;

// The height a label's text asks for (EN_REQUESTRESIZE); -1: no answer.
LONG requested_height = -1;

struct LinkEntry {
  HWND control;
  uint8_t* links;
};

LinkEntry registry[MAX_LINK_CONTROLS];

void register_links(HWND control, uint8_t* links) {
  for (LinkEntry& e : registry) {
    if (e.control == control || !e.control) {
      free_buffer(&e.links);
      e = {control, links};
      return;
    }
  }
  free_buffer(&links);  // more controls than the registry keeps
}

const char* find_link(HWND control, int32_t position, uint32_t* length) {
  for (const LinkEntry& e : registry)
    if (e.control == control && e.links) return find_link_target(e.links, position, length);
  return nullptr;
}

// The colour every text of the control starts from: the strip's or the
// page's text colour of the current descriptor.
uint32_t base_color(HWND control) {
  PageDescriptor d;
  if (!current_descriptor(&d)) return NO_COLOR;
  HWND parent = GetParent(control);
  if (parent && parent == wizard_state.banner_window) return d.banner_text_color;
  if (parent && parent == wizard_state.page_window) return d.text_color;
  return NO_COLOR;
}

void apply_format(HWND control, uint32_t start, uint32_t end, DWORD mask, DWORD effects,
                  COLORREF color, LONG height) {
  CHARRANGE range = {(LONG)start, (LONG)end};
  SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&range);
  CHARFORMATA format;
  memset(&format, 0, sizeof format);
  format.cbSize = sizeof format;
  format.dwMask = mask;
  format.dwEffects = effects;
  format.crTextColor = color;
  format.yHeight = height;
  SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
}

const DWORD TAG_EFFECTS[TAG_LINK + 1] = {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT,
                                         CFE_LINK};
const COLORREF TAG_COLORS[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                               RGB(0, 0, 255)};

// `percent` of a size (in 64 bits: a text may ask for any size).
LONG share(LONG size, int percent) { return (LONG)((int64_t)size * percent / 100); }

void apply_run(HWND control, const MarkupRun& r, int percent) {
  if (r.tag <= TAG_LINK)
    apply_format(control, r.start, r.end, TAG_EFFECTS[r.tag], TAG_EFFECTS[r.tag], 0, 0);
  else if (r.tag == TAG_FONT_SIZE)
    apply_format(control, r.start, r.end, CFM_SIZE, 0, 0, share((LONG)(r.size * 20), percent));
  else
    apply_format(control, r.start, r.end, CFM_COLOR, 0, TAG_COLORS[r.tag - TAG_BLACK], 0);
}

// The size of the control's own font, in twips.
LONG default_height(HWND control) {
  CHARFORMATA format;
  memset(&format, 0, sizeof format);
  format.cbSize = sizeof format;
  SendMessageA(control, EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
  return format.yHeight;
}

// The formats of the runs; with a percent, every size (the control's font's
// too) is set to that share of itself: a text set again starts whole.
void apply_runs(HWND control, const MarkupOutput& out, uint32_t color, int percent) {
  LRESULT mask = SendMessageA(control, EM_GETEVENTMASK, 0, 0);
  if (mask & ENM_SELCHANGE) SendMessageA(control, EM_SETEVENTMASK, 0, mask & ~ENM_SELCHANGE);
  if (color != NO_COLOR) apply_format(control, 0, 0x7FFFFFFF, CFM_COLOR, 0, color, 0);
  if (percent != SIZES_AS_GIVEN)
    apply_format(control, 0, 0x7FFFFFFF, CFM_SIZE, 0, 0, share(default_height(control), percent));
  if (percent == SIZES_AS_GIVEN) percent = 100;
  for (uint32_t i = 0; i < out.run_count; ++i) apply_run(control, out.runs[i], percent);
  if (mask & ENM_SELCHANGE) SendMessageA(control, EM_SETEVENTMASK, 0, mask);
  SendMessageA(control, EM_SETSEL, (WPARAM)-1, 0);
}

// A label: read-only rich text without scroll styles, whose text shows
// only as far as the control reaches.
bool is_label(HWND control) {
  LONG style = GetWindowLongA(control, GWL_STYLE);
  const LONG scrolling = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
  return (style & ES_READONLY) && !(style & scrolling);
}

// True when the whole text fits the control's height as the control breaks
// its lines: it tells its parent the height it needs, which the parent's
// procedure hands to handle_text_notifications. Without an answer it fits.
// (The lines' average height stands for the last line's.)
bool text_fits(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  if (client.bottom <= 0 || client.right <= 0) return true;  // nothing shows anyway
  requested_height = -1;
  LRESULT mask = SendMessageA(control, EM_GETEVENTMASK, 0, 0);
  SendMessageA(control, EM_SETEVENTMASK, 0, mask | ENM_REQUESTRESIZE);
  SendMessageA(control, EM_REQUESTRESIZE, 0, 0);
  SendMessageA(control, EM_SETEVENTMASK, 0, mask);
  LONG past = requested_height - client.bottom;
  if (past <= 0) return true;
  LRESULT lines = SendMessageA(control, EM_GETLINECOUNT, 0, 0);
  return lines > 0 && past * FIT_SPACING_PART * lines <= requested_height;
}

// A label without links takes no mouse input.
void settle_links(HWND control, uint8_t** links, uint32_t count) {
  if (count == 0) {
    if (is_label(control)) EnableWindow(control, FALSE);
    return;
  }
  register_links(control, *links);
  *links = nullptr;
  EnableWindow(control, TRUE);
}

void show_markup(HWND control, MarkupOutput& out) {
  SetWindowTextA(control, out.plain);
  if (!is_rich_text(control)) return;
  if (wizard_state.rich_edit_v2) count_line_breaks_once(&out);
  uint32_t color = base_color(control);
  if (is_label(control)) {
    apply_runs(control, out, color, 100);
    for (int percent = 100 - FIT_STEP_PERCENT;
         percent >= FIT_SMALLEST_PERCENT && !text_fits(control); percent -= FIT_STEP_PERCENT)
      apply_runs(control, out, color, percent);
  } else if (out.run_count || color != NO_COLOR) {
    apply_runs(control, out, color, SIZES_AS_GIVEN);
  }
  settle_links(control, &out.links, out.link_count);
}

}  // namespace

void set_markup_text(HWND control, const char* text) {
  if (!control) return;
  MarkupRoom room = markup_room(text);
  MarkupOutput out = {};
  // Without memory for its buffers the control keeps its text.
  if (alloc_buffer(room.plain_room, &out.plain) &&
      alloc_buffer(room.run_room * (uint32_t)sizeof(MarkupRun), &out.runs) &&
      alloc_buffer(room.link_room, &out.links)) {
    parse_markup(text, &out);
    show_markup(control, out);
  }
  free_buffer(&out.plain);
  free_buffer(&out.runs);
  free_buffer(&out.links);
}

void set_markup_item(HWND window, int id, const char* text) {
  if (window) set_markup_text(GetDlgItem(window, id), text);
}

void release_links() {
  for (LinkEntry& e : registry) {
    free_buffer(&e.links);
    e.control = nullptr;
  }
}

namespace {

void handle_link_click(HWND control, const ENLINK* link) {
  if (link->msg != WM_LBUTTONUP) return;
  char text[LINK_TEXT_SIZE];
  text[0] = 0;
  uint32_t length = 0;
  const char* target = find_link(control, link->chrg.cpMin, &length);
  if (target && length) {
    expand_path_variables(text, target, LINK_TEXT_SIZE);
  } else {
    if (link->chrg.cpMax <= link->chrg.cpMin) return;
    TEXTRANGEA range;
    range.chrg = link->chrg;
    if (range.chrg.cpMax - range.chrg.cpMin > (LONG)LINK_TEXT_SIZE - 1)
      range.chrg.cpMax = range.chrg.cpMin + LINK_TEXT_SIZE - 1;
    range.lpstrText = text;
    SendMessageA(control, EM_GETTEXTRANGE, 0, (LPARAM)&range);
  }
  size_t n = strnlen(text, LINK_TEXT_SIZE - 1);
  if (n == 0) return;
  const char* extension = n >= 4 && text[n - 4] == '.' ? text + n - 4 : ".htm";
  open_document(text, extension);
}

}  // namespace

INT_PTR handle_text_notifications(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_NOTIFY) return FALSE;
  const NMHDR* header = (const NMHDR*)lparam;
  if (!header || !header->hwndFrom) return FALSE;
  if (header->code == EN_REQUESTRESIZE) {
    const RECT& r = ((const REQRESIZE*)lparam)->rc;
    requested_height = r.bottom - r.top;
    return FALSE;
  }
  if (header->code != EN_SELCHANGE && header->code != EN_LINK) return FALSE;
  char name[16] = "";
  GetClassNameA(header->hwndFrom, name, sizeof name);
  name[8] = 0;
  if (lstrcmpiA(name, "RichEdit") != 0) return FALSE;
  if (header->code == EN_SELCHANGE) {
    SendMessageA(header->hwndFrom, EM_SETSEL, (WPARAM)-1, 0);
    SendMessageA(header->hwndFrom, EM_HIDESELECTION, TRUE, 0);
  } else {
    handle_link_click(header->hwndFrom, (const ENLINK*)lparam);
  }
  return FALSE;
}
