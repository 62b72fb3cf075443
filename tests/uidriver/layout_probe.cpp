// orvex-uidriver-layout.dll: measures the wizard's layout inside the
// wizard's own process, where its controls' fonts can be used
// (layout_probe.h). Every shown window below the wizard dialog must lie
// inside its parent and overlap none of its siblings (group boxes hold
// others), and show its whole text:
// - static controls and buttons: the text measured with the control's own
//   font through DrawText (DT_CALCRECT) fits the control (check boxes and
//   radio buttons less their box, push buttons less their edges);
// - rich text labels (read-only, not scrolling): the height the control
//   asks for its text (EN_REQUESTRESIZE) leaves at most a fifth of the last
//   line, its spacing below the letters, past the bottom;
// and the radio buttons of one parent share one font.
#include <windows.h>

#include <richedit.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "layout_probe.h"

namespace {

constexpr int TEXT_SIZE = 2048;
constexpr int MAX_CHILDREN = 256;

struct Report {
  char* text;
  int used;
  int controls;
};

void problem(Report& r, const char* format, ...) {
  if (r.used >= (int)LAYOUT_REPORT_SIZE - 2) return;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(r.text + r.used, LAYOUT_REPORT_SIZE - 1 - r.used, format, args);
  va_end(args);
  if (n < 0) return;
  r.used += n < (int)LAYOUT_REPORT_SIZE - 1 - r.used ? n : (int)LAYOUT_REPORT_SIZE - 2 - r.used;
  r.text[r.used++] = '\n';
  r.text[r.used] = 0;
}

void class_of(HWND window, char* out, int size) {
  if (!GetClassNameA(window, out, size)) out[0] = 0;
}

bool class_is(HWND window, const char* name, int length) {
  char c[64];
  class_of(window, c, sizeof c);
  c[length] = 0;
  return lstrcmpiA(c, name) == 0;
}

// "ID CLASS" of a control, for the report.
const char* name_of(HWND window, char* out) {
  char c[64];
  class_of(window, c, sizeof c);
  snprintf(out, 96, "%d %s", GetDlgCtrlID(window), c);
  return out;
}

// A window's rectangle in its parent's client coordinates.
RECT placed(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), (POINT*)&r, 2);
  return r;
}

// The text's size with the control's own font (DrawText, DT_CALCRECT).
SIZE text_extent(HWND control, const char* text, UINT format, int width) {
  HDC dc = GetDC(control);
  HFONT font = (HFONT)SendMessageA(control, WM_GETFONT, 0, 0);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
  RECT r = {0, 0, width, 0};
  DrawTextA(dc, text, -1, &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {r.right, r.bottom};
}

int dpi_of(HWND control) {
  HDC dc = GetDC(control);
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(control, dc);
  return dpi;
}

void check_text(Report& r, HWND control, bool is_static, LONG style) {
  char text[TEXT_SIZE];
  if (GetWindowTextA(control, text, sizeof text) <= 0) return;
  RECT client;
  GetClientRect(control, &client);
  int width = client.right, height = client.bottom;
  UINT format = DT_EXPANDTABS;
  if (is_static) {
    LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE) format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  } else {
    LONG type = style & BS_TYPEMASK;
    bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    if (type == BS_GROUPBOX || type == BS_OWNERDRAW) return;
    // The box and the gap after it; the edges of a push button.
    width -= box ? MulDiv(16, dpi_of(control), 96) : 2 * GetSystemMetrics(SM_CXEDGE) + 2;
    if (!box) height -= 2 * GetSystemMetrics(SM_CYEDGE);
    format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  }
  SIZE need = text_extent(control, text, format, width > 0 ? width : 0);
  char name[96];
  if (need.cx > width || need.cy > height)
    problem(r, "%s: its text needs %ld x %ld, it has %d x %d", name_of(control, name), need.cx,
            need.cy, width, height);
}

// The height a rich text control asks for, told to its parent; -1 when no
// answer came. The parent's procedure is borrowed for the question.
LONG asked_height;
WNDPROC parent_procedure;

LRESULT CALLBACK listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && ((NMHDR*)lparam)->code == EN_REQUESTRESIZE) {
    const RECT& rc = ((REQRESIZE*)lparam)->rc;
    asked_height = rc.bottom - rc.top;
    return 0;
  }
  return CallWindowProcA(parent_procedure, window, message, wparam, lparam);
}

LONG requested_height(HWND control) {
  HWND parent = GetParent(control);
  asked_height = -1;
  parent_procedure = (WNDPROC)SetWindowLongPtrA(parent, GWLP_WNDPROC, (LONG_PTR)listen);
  LRESULT mask = SendMessageA(control, EM_GETEVENTMASK, 0, 0);
  SendMessageA(control, EM_SETEVENTMASK, 0, mask | ENM_REQUESTRESIZE);
  SendMessageA(control, EM_REQUESTRESIZE, 0, 0);
  SendMessageA(control, EM_SETEVENTMASK, 0, mask);
  SetWindowLongPtrA(parent, GWLP_WNDPROC, (LONG_PTR)parent_procedure);
  return asked_height;
}

void check_rich_label(Report& r, HWND control) {
  if (SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) <= 0) return;
  RECT client;
  GetClientRect(control, &client);
  LONG needed = requested_height(control);
  LRESULT lines = SendMessageA(control, EM_GETLINECOUNT, 0, 0);
  if (needed < 0 || lines <= 0) return;
  POINTL last = {0, 0};
  SendMessageA(control, EM_POSFROMCHAR, (WPARAM)&last,
               SendMessageA(control, EM_LINEINDEX, (WPARAM)(lines - 1), 0));
  LONG line = needed - last.y;
  char name[96];
  if (last.y + line - line / 5 > client.bottom)
    problem(r, "%s: its %ld lines need %ld pixels, it has %ld (the last line starts at %ld)",
            name_of(control, name), (long)lines, needed, client.bottom, last.y);
}

bool same_font(HWND a, HWND b) {
  LOGFONTA fa = {}, fb = {};
  HFONT ha = (HFONT)SendMessageA(a, WM_GETFONT, 0, 0),
        hb = (HFONT)SendMessageA(b, WM_GETFONT, 0, 0);
  if (ha == hb) return true;
  if (!ha || !hb || !GetObjectA(ha, sizeof fa, &fa) || !GetObjectA(hb, sizeof fb, &fb))
    return false;
  return fa.lfHeight == fb.lfHeight && fa.lfWeight == fb.lfWeight &&
         lstrcmpiA(fa.lfFaceName, fb.lfFaceName) == 0;
}

bool is_radio(HWND w) {
  LONG type = GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK;
  return class_is(w, "Button", 6) && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool is_group_box(HWND w) {
  return class_is(w, "Button", 6) && (GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

void check_window(Report& r, HWND parent);

void check_children(Report& r, HWND parent) {
  HWND shown[MAX_CHILDREN];
  int count = 0;
  for (HWND c = GetWindow(parent, GW_CHILD); c && count < MAX_CHILDREN;
       c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c)) shown[count++] = c;
  RECT room;
  GetClientRect(parent, &room);
  char a[96], b[96];
  HWND first_radio = nullptr;
  for (int i = 0; i < count; ++i) {
    RECT p = placed(shown[i]), inside;
    IntersectRect(&inside, &p, &room);
    if (!EqualRect(&inside, &p))
      problem(r, "%s: (%ld, %ld)-(%ld, %ld) runs past its parent's %ld x %ld", name_of(shown[i], a),
              p.left, p.top, p.right, p.bottom, room.right, room.bottom);
    for (int j = i + 1; j < count; ++j) {
      RECT q = placed(shown[j]), both;
      if (is_group_box(shown[i]) || is_group_box(shown[j])) continue;
      if (IntersectRect(&both, &p, &q))
        problem(r, "%s and %s overlap in (%ld, %ld)-(%ld, %ld)", name_of(shown[i], a),
                name_of(shown[j], b), both.left, both.top, both.right, both.bottom);
    }
    if (is_radio(shown[i])) {
      if (!first_radio)
        first_radio = shown[i];
      else if (!same_font(first_radio, shown[i]))
        problem(r, "%s and %s: radio buttons in different fonts", name_of(first_radio, a),
                name_of(shown[i], b));
    }
    check_window(r, shown[i]);
  }
}

void check_window(Report& r, HWND window) {
  LONG style = GetWindowLongA(window, GWL_STYLE);
  if (class_is(window, "#32770", 6)) {
    check_children(r, window);
    return;
  }
  ++r.controls;
  if (class_is(window, "Static", 6)) {
    check_text(r, window, true, style);
  } else if (class_is(window, "Button", 6)) {
    check_text(r, window, false, style);
  } else if (class_is(window, "RichEdit", 8)) {
    const LONG scrolling = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    if ((style & ES_READONLY) && !(style & scrolling)) check_rich_label(r, window);
  }
}

void measure(HWND wizard, DWORD driver) {
  char name[64];
  snprintf(name, sizeof name, "%s%lu", LAYOUT_REPORT_NAME, (unsigned long)driver);
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
  if (!mapping) return;
  char* view = (char*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, LAYOUT_REPORT_SIZE);
  if (view) {
    static char problems[LAYOUT_REPORT_SIZE];
    Report r = {problems, 0, 0};
    problems[0] = 0;
    check_children(r, wizard);
    int n = snprintf(view, LAYOUT_REPORT_SIZE, "%d\n", r.controls);
    lstrcpynA(view + n, problems, LAYOUT_REPORT_SIZE - n);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    layout_probe_hook(int code, WPARAM wparam, LPARAM lparam) {
  static UINT probe_message = RegisterWindowMessageA(LAYOUT_PROBE_MESSAGE);
  const CWPSTRUCT* m = (const CWPSTRUCT*)lparam;
  if (code == HC_ACTION && m->message == probe_message) measure(m->hwnd, (DWORD)m->wParam);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
