// Walking a wizard (or an uninstaller's questions) through the UI driver:
// as a user who accepts every default, after the commands of a script of
// the publisher's own, or quietly with /Q; each page and message box is
// photographed as it appears.
#pragma once
#include <string>
#include <vector>

#include "try/driver_session.h"

namespace orvex::build {

// The photographs of a run, in the order they were taken.
struct Shot {
  std::string file;     // its name in the shots folder
  std::string caption;  // "welcome page", "message box: ..."
};

class Gallery {
 public:
  // `folder` on the host, `windows_folder` the same as Wine names it (ANSI).
  Gallery(std::string folder, std::string windows_folder)
      : folder_(std::move(folder)), windows_folder_(std::move(windows_folder)) {}
  // The next picture's file name ("03-licence.png") and its Windows path.
  std::string next_name(const std::string& what) const;
  std::string windows_path(const std::string& name) const { return windows_folder_ + name; }
  void add(const std::string& name, const std::string& caption) {
    shots_.push_back({name, caption});
  }
  const std::vector<Shot>& shots() const { return shots_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_, windows_folder_;
  std::vector<Shot> shots_;
};

struct SeenBox {
  std::string caption, buttons, text;  // UTF-8
  std::string answer;                  // the button pressed
};

struct WalkResult {
  bool ended = false;  // the program ended by itself
  long exit_code = 0;
  int still_running = 0;   // programs it started that still ran when it ended
  std::vector<int> pages;  // kinds of the pages shown, in order
  std::vector<SeenBox> boxes;
  bool finish_page = false;  // the finish page was shown
  std::string finish_text;   // its texts (UTF-8)
  std::string problem;       // why the walk stopped before the program ended
};

enum class WalkMode { defaults, script, silent };

struct WalkPlan {
  std::string command;  // the command line to start (ANSI)
  WalkMode mode = WalkMode::defaults;
  std::vector<std::string> script;  // the publisher's commands (ANSI), for WalkMode::script
  std::string shot_label;           // "" for the setup, "uninstall" for its uninstaller
  // How long programs it started that still run after it ended are
  // watched for a wizard (a copy it handed over to) or a message box.
  double grace_seconds = 5;
};

WalkResult walk(DriverSession& driver, const WalkPlan& plan, Gallery* gallery);

// The button a user going on would press in a box with these buttons
// ("yes,no"): yes, ok, ignore, retry (twice at most), cancel, no, abort;
// empty when the box has none of them.
std::string choose_answer(const std::string& buttons, int* retries);

// A page kind's name: "welcome" ... "finish", "closing", or "page N".
std::string walk_page_name(int kind);

// The publisher's script: its commands, without blank lines and comments;
// false with the reason (a line numbered) when it cannot be taken: a
// `start` or `attach` (try starts the setup itself), or a line that does
// not fit the programs' code page. A `shot` to a plain file name is put in
// the shots folder and listed on the page.
bool read_walk_script(const std::string& text, std::vector<std::string>* commands,
                      std::string* why);

}  // namespace orvex::build
