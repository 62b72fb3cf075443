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

void apply_run(HWND control, const MarkupRun& r) {
  if (r.tag <= TAG_LINK)
    apply_format(control, r.start, r.end, TAG_EFFECTS[r.tag], TAG_EFFECTS[r.tag], 0, 0);
  else if (r.tag == TAG_FONT_SIZE)
    apply_format(control, r.start, r.end, CFM_SIZE, 0, 0, (LONG)(r.size * 20));
  else
    apply_format(control, r.start, r.end, CFM_COLOR, 0, TAG_COLORS[r.tag - TAG_BLACK], 0);
}

void apply_runs(HWND control, const MarkupOutput& out, uint32_t color) {
  LRESULT mask = SendMessageA(control, EM_GETEVENTMASK, 0, 0);
  if (mask & ENM_SELCHANGE) SendMessageA(control, EM_SETEVENTMASK, 0, mask & ~ENM_SELCHANGE);
  if (color != NO_COLOR) apply_format(control, 0, 0x7FFFFFFF, CFM_COLOR, 0, color, 0);
  for (uint32_t i = 0; i < out.run_count; ++i) apply_run(control, out.runs[i]);
  if (mask & ENM_SELCHANGE) SendMessageA(control, EM_SETEVENTMASK, 0, mask);
  SendMessageA(control, EM_SETSEL, (WPARAM)-1, 0);
}

// A read-only label without scroll styles and links takes no mouse input.
void settle_links(HWND control, uint8_t** links, uint32_t count) {
  if (count == 0) {
    LONG style = GetWindowLongA(control, GWL_STYLE);
    const LONG scrolling = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    if ((style & ES_READONLY) && !(style & scrolling)) EnableWindow(control, FALSE);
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
  if (out.run_count || color != NO_COLOR) apply_runs(control, out, color);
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
