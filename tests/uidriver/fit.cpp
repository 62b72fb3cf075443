// Whether the texts of the wizard's labels and buttons fit their controls,
// measured with the real font metrics in this process: the font is made
// again from its face and height (a font handle of another process cannot
// be selected here), buttons and static labels are laid out with
// DrawText's DT_CALCRECT, and rich edit labels report where their own
// layout put the last line (EM_POSFROMCHAR, through memory of the watched
// process).
#include <richedit.h>

#include "driver.h"

namespace {

std::wstring wide_text(HWND control) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS,
                           &length) ||
      length == 0)
    return std::wstring();
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, length + 1, (LPARAM)&text[0], SMTO_ABORTIFHUNG,
                      SEND_TIMEOUT_MS, &got);
  text.resize(got);
  return text;
}

std::string narrow(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
  return s;
}

SIZE text_size(HDC dc, const std::wstring& text, int width, UINT format) {
  RECT r = {0, 0, width, 0};
  DrawTextW(dc, text.c_str(), (int)text.size(), &r, format | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A point in the rich edit's client area of a character index.
class RemotePoint {
 public:
  explicit RemotePoint(HWND control) {
    DWORD pid = 0;
    GetWindowThreadProcessId(control, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      remote_ = VirtualAllocEx(process_, nullptr, sizeof(POINTL), MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemotePoint() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool of(HWND control, LONG index, POINTL* point) {
    DWORD_PTR ignored;
    SIZE_T got = 0;
    return remote_ &&
           SendMessageTimeoutW(control, EM_POSFROMCHAR, (WPARAM)remote_, index, SMTO_ABORTIFHUNG,
                               SEND_TIMEOUT_MS, &ignored) &&
           ReadProcessMemory(process_, remote_, point, sizeof *point, &got) && got == sizeof *point;
  }

 private:
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;
};

LRESULT send(HWND control, UINT message, WPARAM w = 0, LPARAM l = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, message, w, l, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &result);
  return (LRESULT)result;
}

// Height the rich edit's text takes: the top of its last line plus the
// height of a line (the distance between its last two lines, else the font's).
bool rich_text_height(HWND control, int font_height, int* height) {
  LONG lines = (LONG)send(control, EM_GETLINECOUNT);
  if (lines < 1) lines = 1;
  RemotePoint point(control);
  POINTL first = {}, last = {}, before = {};
  if (!point.of(control, 0, &first) ||
      !point.of(control, (LONG)send(control, EM_LINEINDEX, lines - 1), &last))
    return false;
  int line = font_height;
  if (lines > 1 && point.of(control, (LONG)send(control, EM_LINEINDEX, lines - 2), &before))
    line = last.y - before.y;
  *height = last.y + line - (first.y < 0 ? first.y : 0);
  return true;
}

struct Needed {
  SIZE size;
  bool measured;
};

Needed needed_size(HWND control, HDC dc, const RECT& client, int font_height) {
  std::string cls = class_of(control);
  LONG style = GetWindowLongA(control, GWL_STYLE);
  int width = client.right - client.left;
  if (cls.compare(0, 8, "RichEdit") == 0) {
    // Text boxes scroll; labels must hold their whole text. (Their text is
    // not asked for: a rich edit of a double-byte code page may not give it
    // to another process.)
    if (style & (WS_VSCROLL | ES_AUTOVSCROLL)) return {{0, 0}, false};
    int h = 0;
    if (!rich_text_height(control, font_height, &h)) return {{0, 0}, false};
    return {{width, h}, true};
  }
  std::wstring text = wide_text(control);
  if (text.empty()) return {{0, 0}, false};
  if (cls == "Button") {
    LONG type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) return {text_size(dc, text, 0, DT_SINGLELINE), true};
    bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    // A push button draws inside its 2-pixel edges; a check box or radio
    // button beside its box.
    int room = box ? GetSystemMetrics(SM_CXMENUCHECK) + 6 : 4;
    if (style & BS_MULTILINE) {
      SIZE s = text_size(dc, text, width - room, DT_WORDBREAK);
      return {{width, s.cy}, true};
    }
    SIZE s = text_size(dc, text, 0, DT_SINGLELINE);
    return {{s.cx + room, s.cy}, true};
  }
  if (cls == "Static") {
    LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
        type != SS_SIMPLE)
      return {{0, 0}, false};
    UINT format = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? DT_SINGLELINE : DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    SIZE s = text_size(dc, text, width, format);
    return {s, true};
  }
  return {{0, 0}, false};
}

void collect_controls(HWND parent, std::vector<HWND>* out) {
  if (!parent) return;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && class_of(c) != DIALOG_CLASS) out->push_back(c);
}

}  // namespace

bool check_fit(const std::wstring& face, int height, int* measured, std::string* why) {
  HWND wizard = find_wizard();
  HWND page = find_page(wizard, nullptr);
  if (!page) return *why = "no page shown", false;
  std::vector<HWND> controls;
  collect_controls(page, &controls);
  collect_controls(find_banner(wizard), &controls);
  collect_controls(find_bar(wizard), &controls);
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm = {};
  GetTextMetricsW(dc, &tm);
  *measured = 0;
  std::string cut;
  for (HWND c : controls) {
    RECT client;
    GetClientRect(c, &client);
    Needed n = needed_size(c, dc, client, tm.tmHeight);
    if (!n.measured) continue;
    ++*measured;
    if (n.size.cx <= client.right && n.size.cy <= client.bottom) continue;
    if (!cut.empty()) cut += "; ";
    cut += "control " + std::to_string(GetDlgCtrlID(c)) + " \"" +
           escape(narrow(wide_text(c)), 80, true) + "\" needs " + std::to_string(n.size.cx) + "x" +
           std::to_string(n.size.cy) + ", has " + std::to_string(client.right) + "x" +
           std::to_string(client.bottom);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  if (!cut.empty()) return *why = "cut: " + cut, false;
  return true;
}
