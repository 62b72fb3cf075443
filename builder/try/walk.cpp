/*
 * Walks one program from start to exit by polling the driver with `look` and reacting to each new
 * reply: photograph it, then press what a user going on would press. A script's commands run first
 * when the plan has them, then the same loop carries on to the end. The pieces share one
 * WalkResult, and a method that returns false has put the reason there, so callers just stop. The
 * gallery outlives the walk, so its picture numbers run on from one walk to the next.
 */
#include "try/walk.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "orvex/controls.h"
#include "orvex/pages.h"
#include "try/text_forms.h"

namespace orvex::build {

namespace {

using Clock = std::chrono::steady_clock;

// walk_page_name looks in PAGE_NAMES first, so this kind gets its own name only while it is not
// below PAGE_KIND_COUNT.
constexpr int CLOSING_PAGE = 10;
constexpr double WHOLE_WALK_SECONDS = 3600;
constexpr double PAGE_SECONDS = 60;            // a page's reaction to a click
constexpr double INSTALLATION_SECONDS = 1800;  // the installation page, working alone
constexpr double FIRST_WINDOW_SECONDS = 120;   // until the first page or box
constexpr int VISITS_WITHOUT_PROGRESS = 4;     // the same page acted on again and again
constexpr auto POLL = std::chrono::milliseconds(50);
// After an answer the program acts on it: a page seen in between (the box
// gone, the next page not yet shown) is taken once it stays this long.
constexpr auto SETTLE = std::chrono::milliseconds(500);
// Stands in `last` after a box was answered, so that the next look counts as new even when it
// reads the same. Not being empty, it also keeps the first-window limit from applying again.
const char* const ANSWERED = "(answered)";

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string id(const char* scope, int control) {
  return std::string(scope) + std::to_string(control);
}

// What `look` reported.
struct Look {
  enum Kind { none, page, box, exit } kind = none;
  int page_kind = -1;
  long code = 0;
  int running = 0;
  SeenBox box_seen;
  // The whole reply. Change is judged by comparing it, so a box with the same buttons but another
  // text is new.
  std::string line;
};

// `box "CAPTION" BUTTONS TEXT`, the caption's quotes escaped.
bool parse_box(const std::string& s, SeenBox* box) {
  if (s.rfind("box \"", 0) != 0) return false;
  size_t i = 5;
  std::string caption;
  for (; i < s.size() && s[i] != '"'; ++i) {
    // The backslash is kept along with the character after it: an escaped quote does not end the
    // caption, and driver_unescape still finds the escape to resolve.
    if (s[i] == '\\' && i + 1 < s.size()) caption += s[i++];
    caption += s[i];
  }
  // Skips the closing quote and the space. In `box "Setup" yes,no Go on?` the quote is at 10, the
  // buttons start at 12 and the text at 19. Without a closing quote, i is s.size() and the test
  // below refuses the line.
  size_t buttons_at = i + 2;
  if (buttons_at > s.size()) return false;
  size_t space = s.find(' ', buttons_at);
  box->caption = ansi_to_utf8(driver_unescape(caption));
  box->buttons =
      s.substr(buttons_at, space == std::string::npos ? std::string::npos : space - buttons_at);
  box->text = space == std::string::npos ? "" : ansi_to_utf8(driver_unescape(s.substr(space + 1)));
  return true;
}

// `look page 4` gives page_kind 4, and `look exit 3 1` gives code 3 with 1 program running. A
// reply of no known form stays Look::none, which the loops treat as nothing to act on yet.
Look parse_look(const std::string& reply) {
  Look l;
  l.line = reply;
  std::string rest = reply.rfind("look ", 0) == 0 ? reply.substr(5) : reply;
  if (rest.rfind("page ", 0) == 0) {
    l.kind = Look::page;
    l.page_kind = atoi(rest.c_str() + 5);
  } else if (rest.rfind("exit ", 0) == 0) {
    l.kind = Look::exit;
    std::istringstream in(rest.substr(5));
    in >> l.code >> l.running;
  } else if (parse_box(rest, &l.box_seen)) {
    l.kind = Look::box;
  }
  return l;
}

// Serves a single walk: the last page, the retries used and the result are never reset.
class Walker {
 public:
  Walker(DriverSession& d, const WalkPlan& p, Gallery* g) : driver_(d), plan_(p), gallery_(g) {}

  WalkResult run() {
    std::string reply;
    if (!send("start " + plan_.command, &reply)) return result_;
    if (plan_.mode == WalkMode::script && !run_script()) return result_;
    // A script that already saw the program exit ends the walk here, without the grace period.
    if (result_.ended) return result_;
    answer_until_the_end();
    return result_;
  }

 private:
  bool send(const std::string& command, std::string* reply, double seconds = 300) {
    if (driver_.send(command, reply, seconds)) return true;
    result_.problem = ansi_to_utf8(*reply);
    return false;
  }

  bool look(Look* l) {
    std::string reply;
    if (!send("look", &reply, 60)) return false;
    *l = parse_look(reply);
    if (l->kind == Look::exit) {
      // Only the first exit sets the code and starts the grace period; later looks just refresh
      // the count of programs still running. `ended` stays true even if one of those shows a page
      // afterwards.
      if (!result_.ended) {
        result_.ended = true;
        result_.exit_code = l->code;
        exited_ = Clock::now();
      }
      result_.still_running = l->running;
    }
    return true;
  }

  std::string label(const std::string& what) const {
    return plan_.shot_label.empty() ? what : plan_.shot_label + "-" + what;
  }

  // Photographs a page when it is not the one photographed last, a box
  // each time it appears.
  bool photograph(const Look& l) {
    std::string reply;
    if (l.kind == Look::page) {
      // A box in between does not change last_page_, so returning from it to the same page adds
      // neither a picture nor an entry in `pages`. Going back to an earlier page adds both again.
      if (l.page_kind == last_page_) return true;
      last_page_ = l.page_kind;
      result_.pages.push_back(l.page_kind);
      if (result_.pages.size() == 1 && plan_.shot_label.empty()) {
        // The whole screen once: a background window, where the wizard opens.
        std::string screen = gallery_->next_name("screen");
        if (!send("shot screen " + gallery_->windows_path(screen), &reply)) return false;
        gallery_->add(screen, "the screen at the first page");
      }
      std::string name = gallery_->next_name(label(walk_page_name(l.page_kind)));
      if (!send("shot wizard " + gallery_->windows_path(name), &reply)) return false;
      // A page that goes on by itself (the installation) may have gone
      // while it was taken: such a picture shows the next one.
      Look after;
      // Only add() raises the picture count, so the number of a picture dropped here is used again
      // by the next one.
      if (!look(&after)) return false;
      if (after.kind == Look::page && after.page_kind == l.page_kind)
        gallery_->add(name, walk_page_name(l.page_kind) + " page");
      else
        std::remove((gallery_->folder() + "/" + name).c_str());
      if (l.page_kind == PAGE_FINISH) {
        result_.finish_page = true;
        if (!send("page-text", &reply)) return false;
        result_.finish_text = ansi_to_utf8(driver_unescape(reply.substr(strlen("page-text "))));
      }
    } else if (l.kind == Look::box) {
      std::string name = gallery_->next_name(label("box"));
      if (!send("shot box " + gallery_->windows_path(name), &reply)) return false;
      gallery_->add(name, "message box \"" + l.box_seen.caption + "\": " + l.box_seen.text);
    }
    return true;
  }

  // The script's commands, each after a look that photographs what is new;
  // the first once the program shows a window.
  bool run_script() {
    auto start = Clock::now();
    // Running out of time is no failure here: the script's commands are tried anyway. A failed
    // look also ends the loop, and is told apart by `problem` below.
    for (Look l; look(&l) && l.kind == Look::none;) {
      if (seconds_since(start) > FIRST_WINDOW_SECONDS) break;
      std::this_thread::sleep_for(POLL);
    }
    if (!result_.problem.empty()) return false;
    // Counts commands, not lines of the script's text, since blank lines and comments were dropped
    // by read_walk_script.
    int number = 0;
    for (const std::string& command : plan_.script) {
      ++number;
      Look l;
      if (!look(&l)) return false;
      if (l.kind == Look::exit) return true;  // nothing left for the rest of the script
      if (!photograph(l)) return false;
      std::string reply;
      std::string line = own_shot(command);
      // Goes to the driver directly, because send() would report the bare reply without the
      // command's number and text. The long limit leaves room for a command that lasts through the
      // installation.
      if (!driver_.send(line, &reply, WHOLE_WALK_SECONDS)) {
        result_.problem = "the script's command " + std::to_string(number) + " (" +
                          ansi_to_utf8(command) + ") failed: " + ansi_to_utf8(reply);
        return false;
      }
    }
    return true;
  }

  // A script's `shot ... NAME.png` with a plain name goes into the gallery.
  std::string own_shot(const std::string& command) {
    // `shot wizard a.png` becomes `shot wizard ` followed by the shots folder and `a.png`; a name
    // with a slash, backslash or colon is left alone. The entry takes a number too: after two
    // pictures and one of these, the next automatic picture is 04.
    if (command.rfind("shot ", 0) != 0) return command;
    size_t last = command.rfind(' ');
    std::string file = command.substr(last + 1);
    if (file.find_first_of("\\/:") != std::string::npos) return command;
    gallery_->add(file, "the script's shot " + ansi_to_utf8(file));
    return command.substr(0, last + 1) + gallery_->windows_path(file);
  }

  bool answer(const Look& l) {
    SeenBox box = l.box_seen;
    // retries_ covers the whole walk, so two retries are the most for all its boxes together. A
    // box with no known button gets the Enter key and is recorded as "enter".
    box.answer = choose_answer(box.buttons, &retries_);
    std::string reply;
    bool ok = box.answer.empty() ? send("key enter", &reply) : send("answer " + box.answer, &reply);
    if (box.answer.empty()) box.answer = "enter";
    result_.boxes.push_back(box);
    return ok;
  }

  bool act_on_page(int kind) {
    std::string reply;
    // A page is a failure in itself in a quiet run, while message boxes are still answered.
    if (plan_.mode == WalkMode::silent) {
      result_.problem = "the setup showed its " + walk_page_name(kind) +
                        " page though it was started to install quietly (/Q)";
      return false;
    }
    if (kind == PAGE_INSTALLATION) return true;  // it goes on by itself
    if (kind == CLOSING_PAGE) return send("click " + id("bar:", ID_CANCEL), &reply);
    // The acceptance has to be checked before the click on ID_NEXT below, which all remaining
    // kinds share, the finish page included.
    if (kind == PAGE_LICENCE && !send("check " + id("page:", ID_ACCEPT), &reply)) return false;
    return send("click " + id("bar:", ID_NEXT), &reply);
  }

  // Whether the page seen right after an answer stays for SETTLE (false
  // when the driver fails).
  bool settled(const Look& l, bool* stays) {
    std::this_thread::sleep_for(SETTLE);
    Look again;
    if (!look(&again)) return false;
    *stays = again.line == l.line;
    return true;
  }

  // Looks, photographs and acts until the program ends (after a script,
  // whose last command may have been an answer).
  void answer_until_the_end() {
    auto start = Clock::now(), changed = Clock::now();
    std::string last;
    int visits = 0, visited_kind = -1;
    // A script's last command may have changed the page just now, so the first page seen is
    // checked for staying, as after a box.
    bool answered = plan_.mode == WalkMode::script;
    for (;;) {
      Look l;
      if (!look(&l)) return;
      if (l.kind == Look::exit) {
        // While programs it started still run, looking goes on for grace_seconds after the first
        // exit. A page or box that one of them shows in that time is handled below like the
        // program's own.
        if (l.running == 0 || seconds_since(exited_) > plan_.grace_seconds) return;
        std::this_thread::sleep_for(POLL);
        continue;
      }
      if (seconds_since(start) > WHOLE_WALK_SECONDS) {
        result_.problem =
            "the program had not ended after " + std::to_string((int)WHOLE_WALK_SECONDS) + " s";
        return;
      }
      if (l.kind == Look::none || l.line == last) {
        // `changed` moves only when something new is handled, so a window that vanishes and comes
        // back unchanged does not restart the clock. The long installation limit holds only while
        // that page is seen; with no window after an earlier one, PAGE_SECONDS applies.
        double limit = l.kind == Look::none && last.empty() ? FIRST_WINDOW_SECONDS
                       : l.kind == Look::page && l.page_kind == PAGE_INSTALLATION
                           ? INSTALLATION_SECONDS
                           : PAGE_SECONDS;
        if (seconds_since(changed) > limit) {
          result_.problem = (last.empty() ? "no window was shown within "
                                          : "nothing changed on the screen within ") +
                            std::to_string((int)limit) + " s (" + ansi_to_utf8(l.line) + ")";
          return;
        }
        std::this_thread::sleep_for(POLL);
        continue;
      }
      if (answered && l.kind == Look::page) {
        bool stays = false;
        if (!settled(l, &stays)) return;
        // `answered` stays set, so whatever page comes next has to pass the same test.
        if (!stays) continue;
      }
      answered = false;
      last = l.line;
      changed = Clock::now();
      if (!photograph(l)) return;
      if (l.kind == Look::box) {
        if (!answer(l)) return;
        last = ANSWERED;  // the same box again is a new one (a retry)
        answered = true;
        continue;
      }
      // Boxes leave the count alone: a page that answers each click with a box and then returns is
      // counted again every time. The fifth visit in a row makes visits 5, above the limit of 4,
      // and ends the walk.
      visits = l.page_kind == visited_kind ? visits + 1 : 1;
      visited_kind = l.page_kind;
      if (visits > VISITS_WITHOUT_PROGRESS) {
        result_.problem = "the wizard stays on its " + walk_page_name(l.page_kind) + " page";
        return;
      }
      if (!act_on_page(l.page_kind)) return;
    }
  }

  DriverSession& driver_;
  const WalkPlan& plan_;
  Gallery* gallery_;
  WalkResult result_;
  int last_page_ = -1;
  int retries_ = 0;
  // Set by the first exit that look() sees; means nothing before result_.ended.
  Clock::time_point exited_;
};

}  // namespace

// The number is the count of pictures added plus one, so two calls without an add() between them
// give the same number.
std::string Gallery::next_name(const std::string& what) const {
  char number[16];
  snprintf(number, sizeof number, "%02zu-", shots_.size() + 1);
  return number + what + ".png";
}

std::string walk_page_name(int kind) {
  if (kind >= 0 && kind < PAGE_KIND_COUNT) return PAGE_NAMES[kind];
  if (kind == CLOSING_PAGE) return BUILTIN_PAGE_NAME;
  return "page " + std::to_string(kind);
}

std::string choose_answer(const std::string& buttons, int* retries) {
  std::vector<std::string> have;
  std::istringstream in(buttons);
  for (std::string b; std::getline(in, b, ',');) have.push_back(b);
  auto has = [&](const char* b) {
    for (const std::string& h : have)
      if (h == b) return true;
    return false;
  };
  // The order of this list decides, not the order in the box: "abort,retry,ignore" gives ignore.
  // "retry,cancel" gives retry twice, then cancel once *retries has reached 2.
  for (const char* b : {"yes", "ok", "ignore"})
    if (has(b)) return b;
  if (has("retry") && *retries < 2) {
    ++*retries;
    return "retry";
  }
  for (const char* b : {"cancel", "no", "abort"})
    if (has(b)) return b;
  return "";
}

WalkResult walk(DriverSession& driver, const WalkPlan& plan, Gallery* gallery) {
  return Walker(driver, plan, gallery).run();
}

// Commands are appended as they are read, so after a false return `commands` holds those before
// the refused line.
bool read_walk_script(const std::string& text, std::vector<std::string>* commands,
                      std::string* why) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string verb = line.substr(first, line.find_first_of(" \t", first) - first);
    if (verb == "start" || verb == "attach") {
      *why = "line " + std::to_string(number) + ": \"" + verb +
             "\" is not for a try script: try starts the setup itself";
      return false;
    }
    std::string ansi;
    if (!utf8_to_ansi(line, &ansi)) {
      *why = "line " + std::to_string(number) + " holds a character Windows-1252 does not have";
      return false;
    }
    commands->push_back(ansi);
  }
  return true;
}

}  // namespace orvex::build
