// orvex-uidriver: finds the wizard's windows and message boxes of the
// processes it watches, and reads, clicks, types and photographs them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

constexpr const char* MAIN_CLASS = "OrvexClass";
constexpr const char* DIALOG_CLASS = "#32770";
// The wizard marks its current page with this property (page kind + 1).
constexpr const char* PAGE_KIND_PROPERTY = "OrvexPageKind";
constexpr int BOX_TEXT_ID = 0xFFFF;  // the text of a MessageBox
constexpr DWORD DEFAULT_TIMEOUT_MS = 20000;
constexpr DWORD POLL_MS = 20;
constexpr DWORD SEND_TIMEOUT_MS = 3000;  // a cross-process message that does not return

// The processes whose windows the driver looks at: one it started or
// attached to, with the processes that one started; with none, every
// process that shows a main window.
struct Watched {
  DWORD pid = 0;
  HANDLE process = nullptr;  // for the exit code
  bool started = false;      // ended by the driver when it exits
  std::vector<DWORD> descendants;
};

extern Watched watched;
extern DWORD default_timeout;

// Refreshes the descendants of the watched process (none watched: nothing).
void refresh_descendants();
bool is_watched_pid(DWORD pid);
// How many of the processes the watched one started still run.
int running_descendants();
// Ends the process the driver started and what it started, when still running.
void end_started_processes();

// Top-level windows of the watched processes (any process when none is watched).
std::vector<HWND> watched_top_windows();

std::string class_of(HWND window);
// The window's text as its owner reports it (WM_GETTEXT), at most `limit` bytes.
bool text_of(HWND window, std::string* text, size_t limit = 1 << 20);
bool style_visible(HWND window);

// The wizard dialog (in a main window, or a popup it owns); null when none.
HWND find_wizard();
// The current page of the wizard and its kind; null when none is shown.
HWND find_page(HWND wizard, int* kind);
// The texts of the page's visible static texts and rich edits, in their
// order, one a line.
std::string page_text(HWND page);
// The button bar and the banner: child dialogs of the wizard holding
// Cancel or a banner text (ids of orvex/controls.h).
HWND find_bar(HWND wizard);
HWND find_banner(HWND wizard);

enum class Scope { any, page, bar, banner, wizard, box };
// A control by id in a scope; any: page, banner, bar, then the whole wizard.
HWND find_control(Scope scope, int id, std::string* why);

// A message box (or another dialog) of the watched processes that is not
// the wizard; the enabled one when boxes are nested.
HWND find_box();
std::string box_buttons(HWND box);

// What is on screen, on one line.
std::string screen_summary();

// Bytes below 32, backslash and (in quotes) '"' as C escapes; longer than
// `limit` is cut with "...".
std::string escape(const std::string& text, size_t limit = std::string::npos, bool quoted = false);

// Whether the text of every shown label and button of the current page,
// the banner and the button bar fits its control with the font of that
// face and LOGFONT height; false with the controls that cut their text.
bool check_fit(const std::wstring& face, int height, int* measured, std::string* why);

// Writes a photograph of the window rectangle (screen coordinates) as PNG.
bool shoot(const RECT& area, const char* path, std::string* why);
