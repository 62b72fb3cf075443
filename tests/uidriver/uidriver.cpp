// orvex-uidriver.exe: drives a setup's wizard from a script.
//   orvex-uidriver.exe [COMMAND]... [-]
// Each argument is one command; "-" (or no argument at all) reads commands
// from standard input, one a line. Each command prints one line, "ok ..." or
// "error COMMAND: WHY | screen: ..."; the first error ends the run with 1.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "base/safe_loading.h"
#include "driver.h"
#include "layout_probe.h"

namespace {

const char* const USAGE =
    "orvex-uidriver.exe [COMMAND]... [-]   (no command or \"-\": commands from standard input)\n"
    "  start COMMAND-LINE | attach PID | cd FOLDER | timeout MS | look\n"
    "  wait-wizard [MS] | page | wait-page KIND [MS] | page-text\n"
    "  text ID | wait-text ID SUBSTRING | state ID | wait-enabled ID [MS]\n"
    "  wait-state ID enabled|disabled|visible|hidden|checked|unchecked [MS]\n"
    "  click ID | check ID | uncheck ID | type ID TEXT\n"
    "  box | wait-box [MS] | answer ok|cancel|abort|retry|ignore|yes|no\n"
    "  key enter|escape|alt-f4 | shot [wizard|page|box|screen|window CLASS] FILE.png\n"
    "  wait-window CLASS [MS] | wait-exit [MS] | watch-shown | shown | check-layout\n"
    "  list ID | select ID TEXT | fit HEIGHT FACE\n"
    "ID: a number (or 0x...), optionally scoped: page:ID banner:ID bar:ID wizard:ID box:ID\n";

// One command line: its words, and the text after a given number of them.
struct Line {
  std::string text;
  // Positions in `text` rather than copies, so that rest() can hand back the original line with
  // its blanks and quotes untouched.
  std::vector<std::pair<size_t, size_t>> words;  // start, length

  explicit Line(const std::string& line) : text(line) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && isspace((unsigned char)text[i])) ++i;
      size_t start = i;
      while (i < text.size() && !isspace((unsigned char)text[i])) ++i;
      if (i > start) words.push_back({start, i - start});
    }
  }
  size_t count() const { return words.size(); }
  std::string word(size_t n) const {
    return n < words.size() ? text.substr(words[n].first, words[n].second) : std::string();
  }
  // Everything after word n-1 and the one blank that follows it, verbatim.
  std::string rest(size_t n) const {
    // For "type 5  a b", with two blanks after the 5, rest(2) finds the end of word 1 at 6 and
    // returns the text from 7 on: " a b", the second blank kept. When nothing follows the word the
    // result is empty, which cmd_type uses to clear a field.
    if (n == 0) return text;
    if (n > words.size()) return std::string();
    size_t end = words[n - 1].first + words[n - 1].second;
    return end < text.size() ? text.substr(end + 1) : std::string();
  }
};

// Base 0 lets strtoll take 0x for hexadecimal and a leading 0 for octal, so "010" is 8. At most 12
// characters are accepted, too few to overflow a long long. `value` is written on success only.
bool parse_number(const std::string& s, long long max, long long* value) {
  if (s.empty() || s.size() > 12) return false;
  char* end = nullptr;
  long long v = strtoll(s.c_str(), &end, 0);
  if (*end || v < 0 || v > max) return false;
  *value = v;
  return true;
}

struct ControlRef {
  Scope scope = Scope::any;
  int id = 0;
  std::string name;  // as printed back
};

// A prefix sets the scope and is cut off before the number is read; without one the scope stays
// Scope::any. "page:0x3E9" gives Scope::page, id 1001 and the name "page:1001": the prefix as
// typed, the number in decimal.
bool parse_control(const std::string& word, ControlRef* ref, std::string* why) {
  static const struct {
    const char* prefix;
    Scope scope;
  } prefixes[] = {{"page:", Scope::page},
                  {"bar:", Scope::bar},
                  {"banner:", Scope::banner},
                  {"wizard:", Scope::wizard},
                  {"box:", Scope::box}};
  std::string number = word;
  for (const auto& p : prefixes)
    if (word.compare(0, strlen(p.prefix), p.prefix) == 0) {
      ref->scope = p.scope;
      number = word.substr(strlen(p.prefix));
    }
  long long id;
  if (!parse_number(number, 0xFFFF, &id)) {
    *why = "not a control id: '" + escape(word, 40) + "'";
    return false;
  }
  ref->id = (int)id;
  ref->name = word.substr(0, word.size() - number.size()) + std::to_string(id);
  return true;
}

// Without a process handle the answer is true, so that waits end by their time-out alone. Once the
// watched process has ended, one descendant still running is enough to keep waiting, since a
// wizard or box may belong to it. A descendant that cannot be opened counts as ended.
bool watched_alive() {
  if (!watched.process) return true;
  if (WaitForSingleObject(watched.process, 0) == WAIT_TIMEOUT) return true;
  for (DWORD pid : watched.descendants) {
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!p) continue;
    bool running = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    CloseHandle(p);
    if (running) return true;
  }
  return false;
}

// The top-level windows of the watched processes seen shown since
// watch-shown: told by the system as each is shown, and looked for at each
// poll.
struct ShownWatch {
  bool on = false;
  // The two lists grow together in note_shown: windows[i] is described by descriptions[i]. The
  // handles keep a window from being noted twice.
  std::vector<HWND> windows;
  std::vector<std::string> descriptions;
} shown_watch;

// Class, caption and process are read when the window is first seen, so cmd_shown can still print
// them after the window has closed. A later change of caption is not taken up.
void note_shown(HWND window) {
  if (std::find(shown_watch.windows.begin(), shown_watch.windows.end(), window) !=
      shown_watch.windows.end())
    return;
  std::string caption;
  text_of(window, &caption, 100);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  shown_watch.windows.push_back(window);
  shown_watch.descriptions.push_back(class_of(window) + " \"" + escape(caption, 100, true) +
                                     "\" pid " + std::to_string(pid));
}

// The system calls this on the driver's own thread, and only while that thread handles messages,
// which idle() sees to. Show events also come for child windows and for parts of windows, so
// everything but a top-level window itself is dropped. The descendants are refreshed before the
// test so that a program started a moment ago is recognised.
void CALLBACK window_shown(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
  if (object != OBJID_WINDOW || !window || GetAncestor(window, GA_ROOT) != window) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  refresh_descendants();
  if (pid && is_watched_pid(pid)) note_shown(window);
}

// Between polls: the system's reports of shown windows are delivered, and
// the watched processes' shown windows looked for.
void idle(DWORD ms) {
  if (!shown_watch.on) {
    Sleep(ms);
    return;
  }
  // Returns as soon as a message arrives, so this pause may be shorter than `ms`. Callers must
  // measure time by the clock and not by counting calls.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // This look catches windows for which no event was taken in, also those that were already open
  // when watch-shown was given. note_shown drops the ones known from an event.
  refresh_descendants();
  for (HWND w : watched_top_windows())
    if (IsWindowVisible(w)) note_shown(w);
}

// Polls `condition` until it holds or `timeout` passes, or the watched
// process and all it started have ended.
bool wait_for(DWORD timeout, std::string* why, const std::function<bool()>& condition) {
  // The condition is tested before the process and the clock, so a time-out of 0 still tests it
  // once, and something that came true just as the program ended counts as success. On failure the
  // reason is added to what `why` already holds, after "; ".
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (!watched_alive()) {
      DWORD code = 0;
      GetExitCodeProcess(watched.process, &code);
      *why += (why->empty() ? "" : "; ") + std::string("the program ended with ") +
              std::to_string((long)code);
      return false;
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    if (GetTickCount() - start >= timeout) {
      *why += (why->empty() ? "" : "; ") + std::string("timed out after ") +
              std::to_string(timeout) + " ms";
      return false;
    }
    idle(POLL_MS);
  }
}

// `n` is the place where the time-out may stand, and it must be the last word. For "wait-page 3
// 500", n is 2 and the time-out 500; for "wait-page 3" it is default_timeout. More than an hour
// (3600000) is refused.
bool optional_timeout(const Line& line, size_t n, DWORD* timeout, std::string* why) {
  *timeout = default_timeout;
  if (line.count() <= n) return true;
  long long v;
  if (line.count() > n + 1 || !parse_number(line.word(n), 3600000, &v)) {
    *why = "not a time-out in milliseconds: '" + escape(line.rest(n), 40) + "'";
    return false;
  }
  *timeout = (DWORD)v;
  return true;
}

// Only a control of class Button is asked for its check state, and with a time limit, so that a
// hung program cannot hold the driver. Other classes, no answer and the third state of a
// three-state box all print checked=0.
std::string state_of(HWND control) {
  DWORD_PTR check = 0;
  bool checkable =
      class_of(control) == "Button" &&
      SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &check);
  std::string s = std::string("enabled=") + (IsWindowEnabled(control) ? "1" : "0") +
                  " visible=" + (IsWindowVisible(control) ? "1" : "0") +
                  " checked=" + (checkable && check == BST_CHECKED ? "1" : "0");
  return s;
}

bool is_checked(HWND control) {
  DWORD_PTR check = 0;
  return SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS,
                             &check) &&
         check == BST_CHECKED;
}

// Waits for a control that a user could use: shown and enabled.
HWND usable_control(const ControlRef& ref, std::string* why) {
  HWND found = nullptr;
  std::string missing;
  // `missing` is emptied at each poll so that it names only the last obstacle. wait_for then adds
  // its own reason to the same string, giving for example "control 1 is disabled; timed out after
  // 500 ms". The control is looked up anew each time, as the page may change meanwhile.
  wait_for(default_timeout, &missing, [&] {
    missing.clear();
    HWND c = find_control(ref.scope, ref.id, &missing);
    if (!c) return false;
    if (!IsWindowVisible(c)) {
      missing = "control " + ref.name + " is hidden";
      return false;
    }
    if (!IsWindowEnabled(c)) {
      missing = "control " + ref.name + " is disabled";
      return false;
    }
    found = c;
    return true;
  });
  if (!found) *why = missing;
  return found;
}

// Shared by box, wait-box and look, so all three print the same form: caption in quotes, then the
// buttons, then the text. A box without the text control gives an empty text.
std::string box_line(HWND box) {
  std::string caption, text;
  text_of(box, &caption);
  if (HWND t = GetDlgItem(box, BOX_TEXT_ID)) text_of(t, &text);
  return "box \"" + escape(caption, std::string::npos, true) + "\" " + box_buttons(box) + " " +
         escape(text);
}

// Commands: each fills `out` (after "ok ") or `why`.
using Handler = bool (*)(const Line&, std::string* out, std::string* why);

bool cmd_start(const Line& line, std::string* out, std::string* why) {
  // The comma sets the reason and then returns false; the commands below use the same form for
  // their refusals.
  if (line.count() < 2) return *why = "which program?", false;
  if (watched.pid) return *why = "a program is already watched", false;
  std::string command = line.rest(1);
  // CreateProcessA takes a pointer to writable characters, so it is given a copy with its own
  // terminating zero instead of the string's buffer.
  std::vector<char> buffer(command.begin(), command.end());
  buffer.push_back(0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return *why = "cannot start it (error " + std::to_string(GetLastError()) + ")", false;
  CloseHandle(pi.hThread);
  watched.pid = pi.dwProcessId;
  // The handle is kept open: it lets the waits see the end and read the exit code, and while it is
  // open the system does not give the process id to another program.
  watched.process = pi.hProcess;
  // Set here only; cmd_attach and cmd_wait_wizard leave it alone, so it tells a program launched
  // by the driver from one that it merely joined.
  watched.started = true;
  *out = "start " + std::to_string(pi.dwProcessId);
  return true;
}

// Changes the driver's own folder. A program started later inherits it, as cmd_start names no
// other, and relative file names given to shot are resolved against it.
bool cmd_cd(const Line& line, std::string* out, std::string* why) {
  if (line.count() < 2) return *why = "which folder?", false;
  std::string folder = line.rest(1);
  if (!SetCurrentDirectoryA(folder.c_str()))
    return *why = "cannot enter it (error " + std::to_string(GetLastError()) + ")", false;
  *out = "cd " + escape(folder);
  return true;
}

bool cmd_attach(const Line& line, std::string* out, std::string* why) {
  long long pid;
  if (line.count() != 2 || !parse_number(line.word(1), 0xFFFFFFFFLL, &pid))
    return *why = "which process id?", false;
  if (watched.pid) return *why = "a program is already watched", false;
  // SYNCHRONIZE is needed to wait for the end of the process, PROCESS_QUERY_INFORMATION to read
  // its exit code.
  HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, (DWORD)pid);
  if (!p) return *why = "no process " + std::to_string(pid), false;
  watched.pid = (DWORD)pid;
  watched.process = p;
  *out = "attach " + std::to_string(pid);
  return true;
}

// Replaces the default for the commands that follow: those given no time-out of their own, and
// those that take none, such as click, type or answer.
bool cmd_timeout(const Line& line, std::string* out, std::string* why) {
  long long v;
  if (line.count() != 2 || !parse_number(line.word(1), 3600000, &v))
    return *why = "a time-out in milliseconds, please", false;
  default_timeout = (DWORD)v;
  *out = "timeout " + std::to_string(v);
  return true;
}

bool cmd_wait_wizard(const Line& line, std::string* out, std::string* why) {
  DWORD timeout;
  if (!optional_timeout(line, 1, &timeout, why)) return false;
  // Shown means shown with a page: the dialog may appear before its first page.
  HWND wizard = nullptr;
  bool shown = false;
  // `shown` keeps the result of the last poll, so that the error can tell a wizard without a page
  // from no wizard at all.
  if (!wait_for(timeout, why, [&] {
        shown = (wizard = find_wizard()) && IsWindowVisible(wizard);
        return shown && find_page(wizard, nullptr);
      })) {
    *why = (shown ? "the wizard shows no page; " : "no wizard shown; ") + *why;
    return false;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(wizard, &pid);
  // Reached with no pid when neither start nor attach came before: the wizard's process is taken
  // over as the watched one. If it cannot be opened, watched.process stays null; waits then go by
  // their time-out alone and wait-exit refuses.
  if (!watched.pid) {
    // From now on only this program's windows count.
    watched.pid = pid;
    watched.process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  }
  *out = "wizard " + std::to_string(pid);
  return true;
}

bool cmd_page(const Line& line, std::string* out, std::string* why) {
  if (line.count() != 1) return *why = "no arguments expected", false;
  int kind = -1;
  if (!find_page(find_wizard(), &kind)) return *why = "no page shown", false;
  *out = "page " + std::to_string(kind);
  return true;
}

bool cmd_page_text(const Line& line, std::string* out, std::string* why) {
  if (line.count() != 1) return *why = "no arguments expected", false;
  HWND page = find_page(find_wizard(), nullptr);
  if (!page) return *why = "no page shown", false;
  *out = "page-text " + escape(page_text(page));
  return true;
}

// What a user would see now, without waiting and without failing: a box
// (also of a program the watched one started), the wizard's page, the end
// of the watched program (with the number of programs it started that
// still run), or nothing yet.
bool cmd_look(const Line& line, std::string* out, std::string* why) {
  if (line.count() != 1) return *why = "no arguments expected", false;
  int kind = -1;
  if (HWND box = find_box()) {
    *out = "look " + box_line(box);
  } else if (find_page(find_wizard(), &kind)) {
    *out = "look page " + std::to_string(kind);
  } else if (watched.process && WaitForSingleObject(watched.process, 0) == WAIT_OBJECT_0) {
    // "look exit 0 2" means that the watched program ended with 0 while two programs it started
    // still run. This is reached only when neither a box nor a page was found, so a window of one
    // of those programs is reported first.
    DWORD code = 0;
    GetExitCodeProcess(watched.process, &code);
    *out = "look exit " + std::to_string((long)code) + " " + std::to_string(running_descendants());
  } else {
    *out = "look none";
  }
  return true;
}

bool cmd_wait_page(const Line& line, std::string* out, std::string* why) {
  long long wanted;
  if (line.count() < 2 || !parse_number(line.word(1), 1000, &wanted))
    return *why = "which page kind?", false;
  DWORD timeout;
  if (!optional_timeout(line, 2, &timeout, why)) return false;
  int kind = -1;
  bool shown = false;
  // `kind` is written at each poll, so the error names the page seen last and not the one shown
  // when the wait began.
  if (!wait_for(timeout, why, [&] {
        shown = find_page(find_wizard(), &kind) != nullptr;
        return shown && kind == wanted;
      })) {
    *why = (shown ? "page " + std::to_string(kind) + " shown" : std::string("no page shown")) +
           "; " + *why;
    return false;
  }
  *out = "page " + std::to_string(kind);
  return true;
}

bool cmd_text(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  if (line.count() != 2) return *why = "which control?", false;
  if (!parse_control(line.word(1), &ref, why)) return false;
  HWND c = find_control(ref.scope, ref.id, why);
  std::string text;
  if (!c) return false;
  if (!text_of(c, &text)) return *why = "control " + ref.name + " does not answer", false;
  *out = "text " + ref.name + " " + escape(text);
  return true;
}

bool cmd_wait_text(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  if (line.count() < 3) return *why = "which control and which text?", false;
  if (!parse_control(line.word(1), &ref, why)) return false;
  // The wanted text is the rest of the line with its blanks kept, and it need only occur somewhere
  // in the control's text. There is no place for a time-out after it, so default_timeout applies.
  std::string wanted = line.rest(2), text;
  std::string missing;
  if (!wait_for(default_timeout, &missing, [&] {
        missing.clear();
        HWND c = find_control(ref.scope, ref.id, &missing);
        return c && text_of(c, &text) && text.find(wanted) != std::string::npos;
      })) {
    *why = (missing.empty() ? "control " + ref.name + " holds \"" + escape(text, 200, true) + "\""
                            : missing);
    return false;
  }
  *out = "text " + ref.name + " " + escape(text);
  return true;
}

bool cmd_state(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  if (line.count() != 2) return *why = "which control?", false;
  if (!parse_control(line.word(1), &ref, why)) return false;
  HWND c = find_control(ref.scope, ref.id, why);
  if (!c) return false;
  *out = "state " + ref.name + " " + state_of(c);
  return true;
}

// Serves two commands whose time-out stands at different places: word 3 after "wait-state ID
// STATE", word 2 after "wait-enabled ID".
bool wait_state(const Line& line, const std::string& wanted, size_t timeout_at, std::string* out,
                std::string* why) {
  ControlRef ref;
  if (!parse_control(line.word(1), &ref, why)) return false;
  static const char* words[] = {"enabled", "disabled", "visible", "hidden", "checked", "unchecked"};
  int which = -1;
  // The index found here selects the case below, so `words` and the switch must keep the same
  // order; "unchecked", the sixth, falls to the default.
  for (int i = 0; i < 6; ++i)
    if (wanted == words[i]) which = i;
  if (which < 0) return *why = "not a state: '" + escape(wanted, 40) + "'", false;
  DWORD timeout;
  if (!optional_timeout(line, timeout_at, &timeout, why)) return false;
  HWND c = nullptr;
  std::string missing;
  if (!wait_for(timeout, &missing, [&] {
        missing.clear();
        // A control that does not exist fulfils no state, not even "hidden". Looking it up at each
        // poll also covers a control that is created late or created again.
        if (!(c = find_control(ref.scope, ref.id, &missing))) return false;
        switch (which) {
          case 0:
            return IsWindowEnabled(c) != 0;
          case 1:
            return !IsWindowEnabled(c);
          case 2:
            return IsWindowVisible(c) != 0;
          case 3:
            return !IsWindowVisible(c);
          case 4:
            return is_checked(c);
          default:
            return !is_checked(c);
        }
      })) {
    *why = (c && missing.empty() ? "control " + ref.name + " " + state_of(c) : missing);
    return false;
  }
  *out = "state " + ref.name + " " + state_of(c);
  return true;
}

bool cmd_wait_state(const Line& line, std::string* out, std::string* why) {
  if (line.count() < 3) return *why = "which control and which state?", false;
  return wait_state(line, line.word(2), 3, out, why);
}

bool cmd_wait_enabled(const Line& line, std::string* out, std::string* why) {
  if (line.count() < 2) return *why = "which control?", false;
  return wait_state(line, "enabled", 2, out, why);
}

// A button is pressed through the control itself (BM_CLICK), posted so
// that a modal loop it opens does not hold the driver.
bool press(const ControlRef& ref, HWND* control, std::string* why) {
  // Waits until the control is shown and enabled before its class is judged. Success means only
  // that the click was posted, not that the program has handled it; a caller that needs the effect
  // has to wait for it, as set_check does.
  HWND c = usable_control(ref, why);
  if (!c) return false;
  if (class_of(c) != "Button")
    return *why = "control " + ref.name + " is a " + class_of(c) + ", not a button", false;
  if (!PostMessageA(c, BM_CLICK, 0, 0)) return *why = "the click could not be posted", false;
  if (control) *control = c;
  return true;
}

bool cmd_click(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  if (line.count() != 2) return *why = "which control?", false;
  if (!parse_control(line.word(1), &ref, why) || !press(ref, nullptr, why)) return false;
  *out = "click " + ref.name;
  return true;
}

bool set_check(const Line& line, bool wanted, std::string* out, std::string* why) {
  ControlRef ref;
  if (line.count() != 2) return *why = "which control?", false;
  if (!parse_control(line.word(1), &ref, why)) return false;
  HWND c = usable_control(ref, why);
  if (!c) return false;
  // A click toggles a check box, so one that is already in the wanted state must not be pressed.
  // After the press the state is polled, since the click is only posted and the program handles it
  // in its own time.
  if (is_checked(c) != wanted) {
    if (!press(ref, &c, why)) return false;
    std::string waited;
    if (!wait_for(default_timeout, &waited, [&] { return is_checked(c) == wanted; })) {
      *why = "control " + ref.name + " " + state_of(c) + " after a click; " + waited;
      return false;
    }
  }
  *out = std::string(wanted ? "check " : "uncheck ") + ref.name;
  return true;
}

bool cmd_check(const Line& line, std::string* out, std::string* why) {
  return set_check(line, true, out, why);
}
bool cmd_uncheck(const Line& line, std::string* out, std::string* why) {
  return set_check(line, false, out, why);
}

// Typing replaces the selected whole text key by key, so the control keeps
// its limits and its owner hears every change.
bool cmd_type(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  if (line.count() < 2) return *why = "which control?", false;
  if (!parse_control(line.word(1), &ref, why)) return false;
  std::string text = line.rest(2);
  HWND c = usable_control(ref, why);
  if (!c) return false;
  std::string cls = class_of(c);
  // Edit must match whole, but of the rich edit classes only the first eight letters, as their
  // names carry a version: RichEdit20A and RichEdit20W both pass.
  if (cls != "Edit" && cls.compare(0, 8, "RichEdit") != 0)
    return *why = "control " + ref.name + " is a " + cls + ", not an edit field", false;
  if (GetWindowLongA(c, GWL_STYLE) & ES_READONLY)
    return *why = "control " + ref.name + " is read-only", false;
  // With everything selected, the first character replaces the old text. An empty text has no
  // first character, so a backspace is sent to delete the selection. The messages are posted to
  // one control and therefore handled in this order.
  PostMessageA(c, EM_SETSEL, 0, -1);
  if (text.empty()) PostMessageA(c, WM_CHAR, VK_BACK, 1);
  // Reading the bytes as unsigned keeps those above 0x7F positive: 0xE9 is sent as 233 and not as
  // a sign-extended number.
  for (unsigned char ch : text) PostMessageA(c, WM_CHAR, ch, 1);
  std::string now, waited;
  // The whole text must match, so a field that cuts the input at its limit or refuses a character
  // makes the command fail after the time-out, and the error shows what it holds.
  if (!wait_for(default_timeout, &waited, [&] { return text_of(c, &now) && now == text; })) {
    *why = "control " + ref.name + " holds \"" + escape(now, 200, true) + "\"; " + waited;
    return false;
  }
  *out = "type " + ref.name + " " + escape(text);
  return true;
}

bool cmd_box(const Line& line, std::string* out, std::string* why) {
  if (line.count() != 1) return *why = "no arguments expected", false;
  HWND box = find_box();
  if (!box) return *why = "no message box", false;
  *out = box_line(box);
  return true;
}

bool cmd_wait_box(const Line& line, std::string* out, std::string* why) {
  DWORD timeout;
  if (!optional_timeout(line, 1, &timeout, why)) return false;
  HWND box = nullptr;
  if (!wait_for(timeout, why, [&] { return (box = find_box()) != nullptr; })) {
    *why = "no message box; " + *why;
    return false;
  }
  *out = box_line(box);
  return true;
}

bool cmd_answer(const Line& line, std::string* out, std::string* why) {
  // The place in the list is the button's id, as Windows numbers them from IDOK (1) to IDNO (7),
  // so the order must stay. Place 0 is a filler: an id of 0 means that no word matched.
  static const char* names[] = {"", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  int id = 0;
  for (int i = 1; i <= 7; ++i)
    if (line.count() == 2 && line.word(1) == names[i]) id = i;
  if (!id) return *why = "answer ok, cancel, abort, retry, ignore, yes or no", false;
  HWND box = nullptr;
  if (!wait_for(default_timeout, why, [&] { return (box = find_box()) != nullptr; })) {
    *why = "no message box; " + *why;
    return false;
  }
  // A message box may lack the wanted button or have it disabled; the error then lists the buttons
  // it does have.
  HWND button = GetDlgItem(box, id);
  if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button))
    return *why = "the box has no " + line.word(1) + " button (" + box_buttons(box) + ")", false;
  PostMessageA(button, BM_CLICK, 0, 0);
  // Waits for the box to go, so that the next command does not find the box just answered. Hidden
  // counts as gone.
  if (!wait_for(default_timeout, why, [&] { return !IsWindow(box) || !IsWindowVisible(box); })) {
    *why = "the box stays; " + *why;
    return false;
  }
  *out = "answer " + line.word(1);
  return true;
}

// Keys go where the user's would: to the focus of the program's active
// window (a box before the wizard), through the program's own loop.
bool cmd_key(const Line& line, std::string* out, std::string* why) {
  std::string name = line.word(1);
  int vk = name == "enter"    ? VK_RETURN
           : name == "escape" ? VK_ESCAPE
           : name == "alt-f4" ? VK_F4
                              : 0;
  if (line.count() != 2 || !vk) return *why = "key enter, escape or alt-f4", false;
  HWND dialog = find_box(), top = dialog;
  if (!dialog) {
    dialog = find_wizard();
    if (!dialog) return *why = "no wizard and no message box", false;
    // The wizard dialog may sit inside another window; closing and the search for the focus
    // concern the outermost one.
    top = GetAncestor(dialog, GA_ROOT);
  }
  // Alt+F4 ends as the system command SC_CLOSE in a window's default handling. Posting that
  // directly needs no Alt key held down, which posted key messages could not show to the program.
  if (vk == VK_F4) {
    PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND target = dialog;
    // The focus is used only when it lies in the chosen window. With a box open, a focus left
    // elsewhere on the thread is passed over and the key goes to the dialog itself.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) && info.hwndFocus &&
        (info.hwndFocus == top || IsChild(top, info.hwndFocus)))
      target = info.hwndFocus;
    // Bits 0 to 15 hold the repeat count and bits 16 to 23 the scan code; on release, bits 30 and
    // 31 say that the key was down and is going up. With scan code 0x1C for Enter, the press
    // carries 0x001C0001 and the release 0xC01C0001.
    LPARAM scan = (LPARAM)MapVirtualKeyA(vk, 0) << 16;
    PostMessageA(target, WM_KEYDOWN, vk, scan | 1);
    PostMessageA(target, WM_KEYUP, vk, scan | 1 | (1u << 30) | (1u << 31));
  }
  *out = "key " + name;
  return true;
}

// Waits (briefly, without failing) until the window has painted itself.
void await_paint(HWND window) {
  std::string ignored;
  wait_for(2000, &ignored, [&] {
    // A pending update region means that the window has not painted yet. Only the window and its
    // direct children are asked, and after two seconds the picture is taken anyway.
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE)) return false;
    return true;
  });
}

// A shown top-level window of the watched processes with that class.
HWND find_top_window(const std::string& class_name) {
  // The class must match exactly, case included; of several such windows the first one listed is
  // taken.
  for (HWND t : watched_top_windows())
    if (IsWindowVisible(t) && class_of(t) == class_name) return t;
  return nullptr;
}

bool cmd_wait_window(const Line& line, std::string* out, std::string* why) {
  if (line.count() < 2) return *why = "which class?", false;
  DWORD timeout;
  if (!optional_timeout(line, 2, &timeout, why)) return false;
  HWND window = nullptr;
  if (!wait_for(timeout, why, [&] { return (window = find_top_window(line.word(1))) != nullptr; }))
    return *why = "no window of class " + escape(line.word(1), 40) + " shown; " + *why, false;
  std::string caption;
  text_of(window, &caption, 200);
  *out = "window " + line.word(1) + " \"" + escape(caption, 200, true) + "\"";
  return true;
}

bool cmd_shot(const Line& line, std::string* out, std::string* why) {
  static const char* targets[] = {"wizard", "page", "box", "screen", "window"};
  int target = 0;
  size_t file_at = 1;
  // A target word counts only when something follows it: "shot page" saves the wizard to a file
  // called "page", while "shot page a.png" saves the page to a.png. A window's class takes one
  // more word, so there the file starts at word 3.
  for (int i = 0; i < 5; ++i)
    if (line.count() >= 3 && line.word(1) == targets[i]) target = i, file_at = i == 4 ? 3 : 2;
  if (line.count() <= file_at)
    return *why = target == 4 ? "which class and which file?" : "which file?", false;
  std::string file = line.rest(file_at);
  HWND window = nullptr;
  RECT area = {};
  if (target == 4 && !(window = find_top_window(line.word(2))))
    return *why = "no window of class " + escape(line.word(2), 40) + " shown", false;
  // The whole virtual screen, over all monitors, is taken as it stands: no window is raised and no
  // painting is awaited.
  if (target == 3) {
    area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  } else {
    HWND wizard = find_wizard();
    if (target != 4)
      window = target == 0   ? (wizard ? GetAncestor(wizard, GA_ROOT) : nullptr)
               : target == 1 ? find_page(wizard, nullptr)
                             : find_box();
    if (!window) return *why = std::string("no ") + targets[target] + " shown", false;
    if (!IsWindowVisible(window))
      return *why = std::string("the ") + targets[target] + " is hidden", false;
    // Other programs' windows may cover it; raising it changes no focus.
    SetWindowPos(GetAncestor(window, GA_ROOT), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // Raising the window can uncover parts that must be drawn again, so the wait comes after it.
    // The outermost window is raised and awaited even when only the page is photographed.
    await_paint(GetAncestor(window, GA_ROOT));
    GetWindowRect(window, &area);
  }
  if (!shoot(area, file.c_str(), why)) return false;
  RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Cuts the area as shoot() does, so that the size printed is that of the picture: a window from
  // -20 to 400 on a screen that starts at 0 is reported as 400 wide.
  IntersectRect(&area, &area, &screen);
  *out = "shot " + escape(file) + " " + std::to_string(area.right - area.left) + "x" +
         std::to_string(area.bottom - area.top);
  return true;
}

// The layout probe's procedure, from the DLL beside the driver.
HOOKPROC layout_probe(HMODULE* module, std::string* why) {
  char path[MAX_PATH];
  // A result of MAX_PATH means that the path was cut off, so it is refused. The test below also
  // leaves room for the terminating zero once the DLL's name replaces the program's.
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = n && n < MAX_PATH ? strrchr(path, '\\') : nullptr;
  if (!slash || (size_t)(slash + 1 - path) + strlen(LAYOUT_PROBE_DLL) >= MAX_PATH)
    return *why = "no folder of the driver", nullptr;
  strcpy(slash + 1, LAYOUT_PROBE_DLL);
  *module = LoadLibraryA(path);
  HOOKPROC probe =
      *module ? (HOOKPROC)(void*)GetProcAddress(*module, LAYOUT_PROBE_PROCEDURE) : nullptr;
  if (!probe) *why = std::string("cannot load ") + escape(path);
  return probe;
}

// Measures the wizard's layout in its own process (layout_probe.cpp).
bool cmd_check_layout(const Line& line, std::string* out, std::string* why) {
  if (line.count() != 1) return *why = "takes no arguments", false;
  HWND wizard = find_wizard();
  if (!wizard) return *why = "no wizard shown", false;
  HMODULE module = nullptr;
  HOOKPROC probe = layout_probe(&module, why);
  if (!probe) return false;
  // The probe builds the same name from the process id that it gets as the message's wParam. The
  // id also keeps two drivers running at once from sharing a report.
  std::string name = LAYOUT_REPORT_NAME + std::to_string(GetCurrentProcessId());
  // The system hands out the mapping filled with zeros. If the probe never writes, the report
  // reads as an empty string without a line end, and that is how the failure is noticed below.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      LAYOUT_REPORT_SIZE, name.c_str());
  char* report = mapping ? (char*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  // Tied to the one thread that owns the wizard. A hook on a thread of another process needs its
  // procedure in a DLL, hence `module`.
  HHOOK hook = report ? SetWindowsHookExA(WH_CALLWNDPROC, probe, module,
                                          GetWindowThreadProcessId(wizard, nullptr))
                      : nullptr;
  DWORD_PTR ignored = 0;
  // The send waits for the wizard's thread, and the hook procedure runs there before the dialog
  // receives the message, so the report is complete when the call returns in time. Registering the
  // same name gives both processes the same message number.
  if (hook)
    SendMessageTimeoutA(wizard, RegisterWindowMessageA(LAYOUT_PROBE_MESSAGE), GetCurrentProcessId(),
                        0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &ignored);
  // Copied out before the view is unmapped; strnlen keeps the reading inside the mapping even if
  // no zero ends the text.
  std::string text = report ? std::string(report, strnlen(report, LAYOUT_REPORT_SIZE)) : "";
  // The hook goes before the library that holds its procedure is freed.
  if (hook) UnhookWindowsHookEx(hook);
  if (report) UnmapViewOfFile(report);
  if (mapping) CloseHandle(mapping);
  FreeLibrary(module);
  size_t end = text.find('\n');
  if (!hook || end == std::string::npos) return *why = "the probe did not run in the wizard", false;
  std::string problems;
  // Joins the lines after the first one into a single line, as each command may print only one:
  // "12\nA\nB\n" gives "A; B". Any problem makes the command fail; with none, the 12 is printed as
  // the number of controls.
  for (size_t at = end + 1, next; at < text.size(); at = next + 1) {
    next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    problems += (problems.empty() ? "" : "; ") + text.substr(at, next - at);
  }
  if (!problems.empty()) return *why = problems, false;
  *out = "check-layout " + text.substr(0, end) + " controls";
  return true;
}

bool list_box(const ControlRef& ref, HWND* box, std::string* why) {
  if (!(*box = usable_control(ref, why))) return false;
  if (class_of(*box) != "ListBox")
    return *why = "control " + ref.name + " is a " + class_of(*box) + ", not a list", false;
  return true;
}

// Asked for in UTF-16 and given in this process's code page: across
// processes Wine answers LB_GETTEXT in UTF-16 even when asked in ANSI.
std::string list_item(HWND box, int index) {
  // An empty string is returned for an empty item and for every failure alike. Items longer than
  // 4096 characters are treated as failures, which bounds the buffers below.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(box, LB_GETTEXTLEN, index, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS,
                           &length) ||
      (LRESULT)length == LB_ERR || length > 4096)
    return std::string();
  // One more than the length, for the zero that LB_GETTEXT writes at the end.
  std::wstring wide(length + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(box, LB_GETTEXT, index, (LPARAM)&wide[0], SMTO_ABORTIFHUNG,
                           SEND_TIMEOUT_MS, &got) ||
      (LRESULT)got == LB_ERR || got > length)
    return std::string();
  char text[8192];
  int n =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)got, text, sizeof text, nullptr, nullptr);
  return std::string(text, n > 0 ? n : 0);
}

// For messages without parameters only. LB_ERR is -1: from LB_GETCURSEL it means that nothing is
// selected, and as a count it keeps the callers' loops from running at all.
LRESULT list_number(HWND box, UINT message) {
  DWORD_PTR v = (DWORD_PTR)LB_ERR;
  SendMessageTimeoutA(box, message, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &v);
  return (LRESULT)v;
}

// "list ID": the selected index (-1: none) and every item in quotes.
bool cmd_list(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  HWND box;
  if (line.count() != 2) return *why = "which list?", false;
  if (!parse_control(line.word(1), &ref, why) || !list_box(ref, &box, why)) return false;
  *out = "list " + ref.name + " " + std::to_string((long)list_number(box, LB_GETCURSEL));
  for (LRESULT i = 0, n = list_number(box, LB_GETCOUNT); i < n; ++i)
    *out += " \"" + escape(list_item(box, (int)i), std::string::npos, true) + "\"";
  return true;
}

// Selects the item with that text as a click would: the owner hears of it.
bool cmd_select(const Line& line, std::string* out, std::string* why) {
  ControlRef ref;
  HWND box;
  if (line.count() < 3) return *why = "which list and which item?", false;
  if (!parse_control(line.word(1), &ref, why) || !list_box(ref, &box, why)) return false;
  std::string wanted = line.rest(2);
  int found = -1;
  // The text must match whole. When the list holds the same text twice, the first one is selected.
  for (LRESULT i = 0, n = list_number(box, LB_GETCOUNT); i < n && found < 0; ++i)
    if (list_item(box, (int)i) == wanted) found = (int)i;
  if (found < 0) return *why = "the list holds no \"" + escape(wanted, 80, true) + "\"", false;
  // LB_SETCURSEL by itself tells the owner nothing, so the notice is posted separately. It comes
  // second, so that an owner who asks for the selection on hearing it finds the new one.
  PostMessageA(box, LB_SETCURSEL, found, 0);
  PostMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), LBN_SELCHANGE),
               (LPARAM)box);
  if (!wait_for(default_timeout, why, [&] { return list_number(box, LB_GETCURSEL) == found; }))
    return *why = "the item was not selected; " + *why, false;
  *out = "select " + ref.name + " " + escape(wanted);
  return true;
}

// "fit HEIGHT FACE": every label and button of the page holds its text.
bool cmd_fit(const Line& line, std::string* out, std::string* why) {
  long long height;
  std::string face = line.rest(2);
  // parse_number takes no minus sign, so it is removed first and put back for check_fit: "-11" is
  // read as 11 and passed as -11. The sign matters in a LOGFONT: negative is the height of the
  // characters, positive that of the whole cell.
  bool negative = line.word(1).compare(0, 1, "-") == 0;
  if (line.count() < 3 || !parse_number(line.word(1).substr(negative ? 1 : 0), 500, &height))
    return *why = "the font's LOGFONT height and face, please", false;
  // One wide character per byte is room enough, as no byte of the code page's text yields more
  // than one; the string is then cut to the number really written.
  std::wstring wide(face.size(), L'\0');
  wide.resize(
      MultiByteToWideChar(CP_ACP, 0, face.data(), (int)face.size(), &wide[0], (int)wide.size()));
  int measured = 0;
  if (!check_fit(wide, negative ? -(int)height : (int)height, &measured, why)) return false;
  *out = "fit " + std::to_string(measured) + " controls";
  return true;
}

bool cmd_wait_exit(const Line& line, std::string* out, std::string* why) {
  DWORD timeout;
  if (!optional_timeout(line, 1, &timeout, why)) return false;
  if (!watched.process) return *why = "no program started or attached", false;
  // While windows are watched, the reports of their showing are taken in.
  DWORD start = GetTickCount();
  // With nothing watched, a single wait lasts the whole time-out. While windows are watched this
  // thread must keep handling messages, so it only glances at the process and lets idle() pass the
  // time. Unlike watched_alive, this asks after the watched process alone and not those it
  // started.
  bool ended = WaitForSingleObject(watched.process, shown_watch.on ? 0 : timeout) == WAIT_OBJECT_0;
  while (!ended && shown_watch.on && GetTickCount() - start < timeout) {
    idle(POLL_MS);
    ended = WaitForSingleObject(watched.process, 0) == WAIT_OBJECT_0;
  }
  if (!ended) return *why = "still running after " + std::to_string(timeout) + " ms", false;
  DWORD code = 0;
  GetExitCodeProcess(watched.process, &code);
  *out = "exit " + std::to_string((long)code);
  return true;
}

bool cmd_watch_shown(const Line& line, std::string* out, std::string* why) {
  if (line.count() != 1) return *why = "no arguments, please", false;
  // The hook is set once; giving the command again changes nothing and keeps the windows noted so
  // far. It covers all processes but the driver's own, which is why window_shown has to sort out
  // the watched ones.
  if (!shown_watch.on &&
      !SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, window_shown, 0, 0,
                       WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS))
    return *why = "no event hook (error " + std::to_string(GetLastError()) + ")", false;
  shown_watch.on = true;
  *out = "watch-shown";
  return true;
}

bool cmd_shown(const Line&, std::string* out, std::string* why) {
  if (!shown_watch.on) return *why = "watch-shown first", false;
  // Takes in the reports still waiting and looks once more, so that a window shown since the last
  // poll is counted.
  idle(0);
  *out = "shown " + std::to_string(shown_watch.windows.size());
  for (const std::string& d : shown_watch.descriptions) *out += " | " + d;
  return true;
}

// run() compares a line's first word with these names exactly. A new command needs its entry here
// and its line in USAGE.
const struct {
  const char* name;
  Handler run;
} COMMANDS[] = {
    {"start", cmd_start},
    {"attach", cmd_attach},
    {"cd", cmd_cd},
    {"look", cmd_look},
    {"timeout", cmd_timeout},
    {"wait-wizard", cmd_wait_wizard},
    {"page", cmd_page},
    {"wait-page", cmd_wait_page},
    {"page-text", cmd_page_text},
    {"text", cmd_text},
    {"wait-text", cmd_wait_text},
    {"state", cmd_state},
    {"wait-state", cmd_wait_state},
    {"wait-enabled", cmd_wait_enabled},
    {"click", cmd_click},
    {"check", cmd_check},
    {"uncheck", cmd_uncheck},
    {"type", cmd_type},
    {"box", cmd_box},
    {"wait-box", cmd_wait_box},
    {"answer", cmd_answer},
    {"key", cmd_key},
    {"wait-window", cmd_wait_window},
    {"shot", cmd_shot},
    {"check-layout", cmd_check_layout},
    {"list", cmd_list},
    {"select", cmd_select},
    {"fit", cmd_fit},
    {"wait-exit", cmd_wait_exit},
    {"watch-shown", cmd_watch_shown},
    {"shown", cmd_shown},
};

// Runs one command and prints its line; false when it failed.
bool run(const std::string& text) {
  Line line(text);
  // Blank lines and lines starting with # succeed without printing anything, so a reader must not
  // expect an answer to them.
  if (line.count() == 0 || line.word(0)[0] == '#') return true;
  std::string verb = line.word(0), out, why;
  bool ok = false, known = false;
  for (const auto& c : COMMANDS)
    if (verb == c.name) {
      known = true;
      ok = c.run(line, &out, &why);
    }
  if (!known) why = "unknown command";
  if (ok)
    printf("ok %s\n", out.c_str());
  else
    printf("error %s: %s | %s\n", escape(verb, 40).c_str(), why.c_str(), screen_summary().c_str());
  // Through a pipe the output would otherwise stay in the buffer, and a caller that waits for each
  // answer before sending the next command would wait forever.
  fflush(stdout);
  return ok;
}

// Commands from standard input until it ends (or the first failure).
bool run_input() {
  std::string line;
  char chunk[4096];
  while (fgets(chunk, sizeof chunk, stdin)) {
    line += chunk;
    // fgets gives at most 4095 characters at a time, so a longer line is gathered from several
    // pieces until its line end, the end of the input or a length of 1 << 20, at which it is run
    // as it stands.
    if (line.back() != '\n' && !feof(stdin) && line.size() < (1 << 20)) continue;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!run(line)) return false;
    line.clear();
  }
  // A last line without a line end can remain here when it exactly fills a piece: the end of the
  // input shows only at the next fgets, which returns nothing.
  return line.empty() || run(line);
}

}  // namespace

int main(int argc, char** argv) {
  set_safe_search_order();
  if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
    fputs(USAGE, stdout);
    return 0;
  }
  bool ok = true;
  if (argc == 1) ok = run_input();
  // "-" may stand between other arguments: standard input is then read to its end before the next
  // argument runs. After the first failure neither the loop nor run_input goes on.
  for (int i = 1; ok && i < argc; ++i) ok = strcmp(argv[i], "-") ? run(argv[i]) : run_input();
  // Reached after success and failure alike, so a failed script also gets to this step before the
  // exit code is returned.
  end_started_processes();
  return ok ? 0 : 1;
}
