// Finding the watched processes' windows and describing them.
#include "driver.h"

#include <tlhelp32.h>

#include <algorithm>

#include "orvex/controls.h"

// Enumerates the processes and windows of the program under test and turns them into window
// handles and one-line text. The global `watched` is the shared state: its pid seeds the
// descendant list, and that list decides which top-level windows belong to the test. Window
// searches build on each other, from top windows to the wizard, then its page, banner and button
// bar, then a control by id. `refresh_descendants` has to run before the descendant list is read;
// `watched_top_windows`, `running_descendants` and `end_started_processes` do this themselves.
// Text is read with timed messages, so a hung window delays a caller but does not block it for
// good.
Watched watched;
DWORD default_timeout = DEFAULT_TIMEOUT_MS;

// Rebuilds the descendant list from a process snapshot. Without a watched pid, or when the
// snapshot fails, the previous list stays as it was.
void refresh_descendants() {
  if (!watched.pid) return;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  std::vector<PROCESSENTRY32> all;
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the structure size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    all.push_back(entry);
  CloseHandle(snapshot);
  // Breadth-first from the watched process; a process seen once stays
  // known, so a relaunched copy is still found after its parent ended.
  std::vector<DWORD> family = {watched.pid};
  // Known descendants are seeds too. Say 100 started 200 and 200 started 300: once 200 has ended
  // it is missing from the snapshot, but as a seed it still matches 300 by parent id.
  family.insert(family.end(), watched.descendants.begin(), watched.descendants.end());
  // The vector grows while it is walked, so it must be indexed rather than iterated. The cap of 64
  // is tested between parents, so the children of one parent can still take the list past it.
  for (size_t i = 0; i < family.size() && family.size() < 64; ++i)
    for (const PROCESSENTRY32& p : all)
      if (p.th32ParentProcessID == family[i] && p.th32ProcessID != watched.pid &&
          std::find(family.begin(), family.end(), p.th32ProcessID) == family.end())
        family.push_back(p.th32ProcessID);
  // Element 0 is the watched process itself, which is kept out of its own descendants.
  watched.descendants.assign(family.begin() + 1, family.end());
}

bool is_watched_pid(DWORD pid) {
  return pid == watched.pid || std::find(watched.descendants.begin(), watched.descendants.end(),
                                         pid) != watched.descendants.end();
}

int running_descendants() {
  refresh_descendants();
  int running = 0;
  for (DWORD pid : watched.descendants) {
    // The list keeps ids of ended processes, so an id that can't be opened is expected here and is
    // not counted.
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!p) continue;
    // A process handle becomes signalled when the process ends, so a timeout with zero wait means
    // it is still running.
    if (WaitForSingleObject(p, 0) == WAIT_TIMEOUT) ++running;
    CloseHandle(p);
  }
  return running;
}

void end_started_processes() {
  // Processes the driver did not start are left alone.
  if (!watched.started) return;
  refresh_descendants();
  std::vector<DWORD> all = watched.descendants;
  all.insert(all.begin(), watched.pid);
  for (DWORD pid : all) {
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!p) continue;
    if (WaitForSingleObject(p, 0) == WAIT_TIMEOUT) {
      fprintf(stderr, "orvex-uidriver: ending process %lu, still running\n", (unsigned long)pid);
      TerminateProcess(p, 1);
      // TerminateProcess returns before the process is gone, so wait up to five seconds for each
      // one.
      WaitForSingleObject(p, 5000);
    }
    CloseHandle(p);
  }
}

namespace {

// Shared callback for EnumWindows and EnumChildWindows; returning TRUE keeps the enumeration
// going.
BOOL CALLBACK collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> children_of(HWND parent) {
  std::vector<HWND> list;
  // Direct children only. The sibling order can change during the walk and make it loop, so it
  // stops at 1000.
  for (HWND c = GetWindow(parent, GW_CHILD); c && list.size() < 1000; c = GetWindow(c, GW_HWNDNEXT))
    list.push_back(c);
  return list;
}

// Unlike `children_of`, this returns windows at every nesting level.
std::vector<HWND> descendants_of(HWND parent) {
  std::vector<HWND> list;
  EnumChildWindows(parent, collect, (LPARAM)&list);
  return list;
}

bool is_dialog(HWND window) { return class_of(window) == DIALOG_CLASS; }

bool has_child_dialog(HWND window) {
  for (HWND c : children_of(window))
    if (is_dialog(c)) return true;
  return false;
}

bool has_child_id(HWND window, int id) {
  for (HWND c : children_of(window))
    if (GetDlgCtrlID(c) == id) return true;
  return false;
}

// The first of `candidates` with this id, visible ones first.
HWND pick_id(const std::vector<HWND>& candidates, int id) {
  HWND hidden = nullptr;
  for (HWND c : candidates) {
    if (GetDlgCtrlID(c) != id) continue;
    if (IsWindowVisible(c)) return c;
    if (!hidden) hidden = c;
  }
  return hidden;
}

// Finds a direct child dialog of the wizard by the controls it holds; one matching id is enough.
// The current page is skipped because it could contain the same id.
HWND child_dialog_holding(HWND wizard, const int* ids, int count) {
  HWND page = find_page(wizard, nullptr);
  for (HWND c : children_of(wizard)) {
    if (c == page || !is_dialog(c)) continue;
    for (int i = 0; i < count; ++i)
      if (has_child_id(c, ids[i])) return c;
  }
  return nullptr;
}

void describe(HWND window, int depth, size_t* budget, std::string* out);

// Checks style bits rather than real visibility, so the contents of a hidden parent are still
// listed. The budget is shared by the whole recursion, and " ..." marks where it ran out.
void describe_children(HWND parent, int depth, size_t* budget, std::string* out) {
  bool first = true;
  for (HWND c : children_of(parent)) {
    if (!style_visible(c)) continue;
    if (*budget == 0) {
      *out += " ...";
      return;
    }
    *out += first ? " " : "; ";
    first = false;
    describe(c, depth + 1, budget, out);
  }
}

void describe(HWND window, int depth, size_t* budget, std::string* out) {
  // The caller must make sure the budget is above zero, since an unsigned value would wrap.
  --*budget;
  std::string text;
  text_of(window, &text, 4096);
  char head[64];
  snprintf(head, sizeof head, "%d ", GetDlgCtrlID(window));
  *out += head + escape(class_of(window));
  *out += " \"" + escape(text, 100, true) + "\"";
  if (!IsWindowEnabled(window)) *out += " disabled";
  if (class_of(window) == "Button") {
    DWORD_PTR check = 0;
    // On a timeout the button is simply listed without its check state.
    if (SendMessageTimeoutA(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &check) &&
        check == BST_CHECKED)
      *out += " checked";
  }
  HANDLE kind = GetPropA(window, PAGE_KIND_PROPERTY);
  if (kind) {
    // GetProp returns null for a missing property, so kinds are stored plus one: a stored 1 prints
    // page=0.
    snprintf(head, sizeof head, " page=%d", (int)(INT_PTR)kind - 1);
    *out += head;
  }
  // Children of a top window have depth 1, so windows at depth 8 are listed but not opened
  // further.
  if (depth < 8 && GetWindow(window, GW_CHILD)) {
    *out += " {";
    describe_children(window, depth, budget, out);
    *out += " }";
  }
}

}  // namespace

std::vector<HWND> watched_top_windows() {
  refresh_descendants();
  std::vector<HWND> all, mine;
  EnumWindows(collect, (LPARAM)&all);
  for (HWND w : all) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // With no watched pid, windows of all processes are accepted.
    if (!watched.pid || is_watched_pid(pid)) mine.push_back(w);
  }
  return mine;
}

std::string class_of(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Returns false with empty text if the window fails to answer either message in time. An empty
// caption returns true.
bool text_of(HWND window, std::string* text, size_t limit) {
  text->clear();
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS,
                           &length))
    return false;
  // A rich edit may count line ends differently from what it returns.
  size_t size = std::min<size_t>(length * 2 + 16, limit + 1);
  std::vector<char> buffer(size, 0);
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, size, (LPARAM)buffer.data(), SMTO_ABORTIFHUNG,
                           SEND_TIMEOUT_MS, &got))
    return false;
  buffer[size - 1] = 0;
  text->assign(buffer.data(), strnlen(buffer.data(), size));
  return true;
}

// Looks at the window's own flag, whereas IsWindowVisible also needs every parent to be visible.
bool style_visible(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Returns the first visible candidate, or the first hidden one if none is visible, so the wizard
// is found in background mode as well. An owned popup must itself contain a dialog, which tells it
// apart from a message box.
HWND find_wizard() {
  std::vector<HWND> tops = watched_top_windows();
  HWND hidden = nullptr;
  for (HWND main : tops) {
    if (class_of(main) != MAIN_CLASS) continue;
    std::vector<HWND> candidates;
    for (HWND c : children_of(main))
      if (is_dialog(c)) candidates.push_back(c);
    // In background mode the wizard is a popup that the main window owns.
    for (HWND t : tops)
      if (GetWindow(t, GW_OWNER) == main && is_dialog(t) && has_child_dialog(t))
        candidates.push_back(t);
    for (HWND c : candidates) {
      if (IsWindowVisible(c)) return c;
      if (!hidden) hidden = c;
    }
  }
  return hidden;
}

// The page is the first visible descendant carrying the page kind property. `kind` may be null,
// and is left untouched when no page is found.
HWND find_page(HWND wizard, int* kind) {
  if (!wizard) return nullptr;
  for (HWND c : descendants_of(wizard)) {
    HANDLE value = GetPropA(c, PAGE_KIND_PROPERTY);
    if (!value || !IsWindowVisible(c)) continue;
    if (kind) *kind = (int)(INT_PTR)value - 1;
    return c;
  }
  return nullptr;
}

std::string page_text(HWND page) {
  std::string all, text;
  for (HWND c : descendants_of(page)) {
    std::string cls = class_of(c);
    // Comparing the first 8 characters accepts class names with a version suffix, such as
    // RichEdit20W.
    if (!IsWindowVisible(c) || (cls != "Static" && cls.compare(0, 8, "RichEdit") != 0)) continue;
    if (!text_of(c, &text) || text.empty()) continue;
    all += (all.empty() ? "" : "\n") + text;
  }
  return all;
}

HWND find_bar(HWND wizard) {
  static const int ids[] = {orvex::ID_CANCEL};
  return child_dialog_holding(wizard, ids, 1);
}

HWND find_banner(HWND wizard) {
  static const int ids[] = {orvex::ID_BANNER_TITLE, orvex::ID_BANNER_SUBTITLE};
  return child_dialog_holding(wizard, ids, 2);
}

// `why` is written only on failure, when null is returned.
HWND find_control(Scope scope, int id, std::string* why) {
  if (scope == Scope::box) {
    HWND box = find_box();
    if (!box) {
      *why = "no message box";
      return nullptr;
    }
    HWND c = pick_id(descendants_of(box), id);
    if (!c) *why = "no control " + std::to_string(id) + " in the message box";
    return c;
  }
  HWND wizard = find_wizard();
  if (!wizard) {
    *why = "no wizard";
    return nullptr;
  }
  HWND page = find_page(wizard, nullptr);
  HWND banner = find_banner(wizard);
  HWND bar = find_bar(wizard);
  struct Place {
    Scope scope;
    HWND parent;
    const char* name;
  } places[] = {{Scope::page, page, "page"},
                {Scope::banner, banner, "banner"},
                {Scope::bar, bar, "button bar"},
                {Scope::wizard, wizard, "wizard"}};
  // With Scope::any the order matters: the wizard search covers the other places too, so it comes
  // last and the page wins when an id occurs twice. Missing places are passed over silently.
  for (const Place& p : places) {
    if (scope != Scope::any && scope != p.scope) continue;
    if (!p.parent) {
      if (scope != Scope::any) *why = std::string("no ") + p.name;
      continue;
    }
    if (HWND c = pick_id(descendants_of(p.parent), id)) return c;
    if (scope != Scope::any) *why = "no control " + std::to_string(id) + " in the " + p.name;
  }
  if (scope == Scope::any) *why = "no control " + std::to_string(id);
  return nullptr;
}

// A visible dialog counts as a box if it is not the wizard and holds no child dialog. An enabled
// one is preferred, because a modal box disables its owner and the enabled one is then what takes
// input.
HWND find_box() {
  HWND wizard = find_wizard();
  HWND disabled = nullptr;
  for (HWND t : watched_top_windows()) {
    if (t == wizard || !is_dialog(t) || !IsWindowVisible(t) || has_child_dialog(t)) continue;
    if (IsWindowEnabled(t)) return t;
    if (!disabled) disabled = t;
  }
  return disabled;
}

std::string box_buttons(HWND box) {
  // Indexed by the standard dialog ids, IDOK = 1 to IDNO = 7; entry 0 is filler. A yes/no box
  // gives "yes,no", and a box with none of these buttons gives "-".
  static const char* names[] = {"", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  std::string list;
  for (int id = 1; id <= 7; ++id) {
    HWND b = GetDlgItem(box, id);
    if (!b || !IsWindowVisible(b) || class_of(b) != "Button") continue;
    if (!list.empty()) list += ',';
    list += names[id];
  }
  return list.empty() ? "-" : list;
}

std::string screen_summary() {
  std::string out = "screen:";
  // One budget covers the child windows of all top windows together; top windows themselves don't
  // use it up.
  size_t budget = 300;
  bool any = false;
  for (HWND t : watched_top_windows()) {
    // A hidden main window is still reported, marked " hidden", because its children may hold the
    // wizard.
    if (!style_visible(t) && class_of(t) != MAIN_CLASS) continue;
    DWORD pid = 0;
    GetWindowThreadProcessId(t, &pid);
    std::string caption;
    text_of(t, &caption, 4096);
    char head[48];
    snprintf(head, sizeof head, " pid %lu", (unsigned long)pid);
    out += any ? " ||" : "";
    out += " " + escape(class_of(t)) + " \"" + escape(caption, 100, true) + "\"" + head;
    if (!style_visible(t)) out += " hidden";
    if (!IsWindowEnabled(t)) out += " disabled";
    out += " {";
    describe_children(t, 0, &budget, &out);
    out += " }";
    any = true;
  }
  if (!any) out += " no windows";
  if (watched.process) {
    DWORD code = 0;
    char tail[64];
    // The wait comes first because the exit code alone can't tell a running process from one that
    // ended with 259, STILL_ACTIVE.
    if (WaitForSingleObject(watched.process, 0) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(watched.process, &code))
      snprintf(tail, sizeof tail, "; process %lu ended with %ld", (unsigned long)watched.pid,
               (long)code);
    else
      snprintf(tail, sizeof tail, "; process %lu running", (unsigned long)watched.pid);
    out += tail;
  }
  return out;
}

// Keeps the text on one line. `limit` counts input bytes, so the result can be longer: a, newline,
// b, c with limit 3 becomes a\nb... with the newline written as two characters.
std::string escape(const std::string& text, size_t limit, bool quoted) {
  std::string out;
  size_t n = std::min(text.size(), limit);
  for (size_t i = 0; i < n; ++i) {
    // Without the unsigned cast, bytes from 128 up could be negative and be taken for control
    // characters; they are passed through unchanged.
    unsigned char c = (unsigned char)text[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += quoted ? "\\\"" : "\"";
        break;
      default:
        if (c < 32 || c == 127) {
          char hex[8];
          snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += (char)c;
        }
    }
  }
  if (n < text.size()) out += "...";
  return out;
}
