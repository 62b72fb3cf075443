// orvex-probe PACKAGE install [--language N] [--dir FOLDER] [--answers LIST]
//                             [--cancel-after-pumps N] [--accept-damaged]
//                             [--register-unchanged] (the /F switch)
// Installs the package without a wizard, the way the installation page
// drives it, and reports the outcome as one JSON object.
// orvex-probe at-restart REQUEST...: replace_at_restart for each REQUEST, either
// SOURCE (deletion) or SOURCE>TARGET (replacement).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/run_state.h"
#include "app/start_up.h"
#include "base/restart_replace.h"
#include "engine/destination.h"
#include "engine/installation.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "probe_json.h"
#include "probe_modes.h"
#include "probe_package.h"
#include "system/finish_installation.h"
#include "wizard/message_box.h"
#include "wizard/message_pump.h"

namespace {

// One message box as it was answered, kept in the order of asking.
struct Question {
  std::string text;
  int answer;
};

// The command line as parsed. The defaults mean "leave it to the engine": language -1 keeps the
// package's default and a null dir keeps the folder the loading found.
struct Options {
  int language = -1;
  const char* dir = nullptr;
  std::vector<int> answers;
  long cancel_after_pumps = 0;  // 0: never
  bool accept_damaged = false;
  bool register_unchanged = false;
};

// What the hooks gather during one installation. Both record_question and count_pump get a pointer
// to it as their context, so it must outlive the calls that can reach them.
struct Run {
  std::vector<Question> questions;
  long pumps = 0;
  long loop_pumps = 0;  // the pumps up to the end of the file loop
  long cancel_after_pumps = 0;
};

// Splits at commas and appends one button id per word. "yes,no" gives "yes" with start moving to
// 4, then "no", where no further comma ends the loop. An empty word is refused, so "" and "yes,"
// both fail: after the last comma start equals the size and the loop still runs once more. On
// failure the words before the bad one are already in out.
bool parse_answers(const char* list, std::vector<int>* out) {
  std::string all = list;
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    std::string word =
        all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (word == "yes")
      out->push_back(IDYES);
    else if (word == "no")
      out->push_back(IDNO);
    else if (word == "ok")
      out->push_back(IDOK);
    else if (word == "cancel")
      out->push_back(IDCANCEL);
    else
      return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

bool parse_number(const char* text, long* out) {
  char* end = nullptr;
  *out = strtol(text, &end, 10);
  // The whole text must be a number: "" fails on the first test, "12x" on the second because end
  // stops at the x, and "-1" on the third.
  return *text && *end == 0 && *out >= 0;
}

// An option whose value is missing or doesn't parse matches no branch and falls through to the
// unknown-argument message, which names the option and not its value. A count of 0 for
// --cancel-after-pumps is refused this way too, as 0 stands for never. A repeated --answers adds
// to the list; other repeated values replace the earlier one.
bool parse_options(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    long n = 0;
    if (strcmp(a, "--language") == 0 && has_value && parse_number(argv[i + 1], &n)) {
      o->language = (int)n;
      ++i;
    } else if (strcmp(a, "--dir") == 0 && has_value) {
      o->dir = argv[++i];
    } else if (strcmp(a, "--answers") == 0 && has_value &&
               parse_answers(argv[i + 1], &o->answers)) {
      ++i;
    } else if (strcmp(a, "--cancel-after-pumps") == 0 && has_value &&
               parse_number(argv[i + 1], &n) && n > 0) {
      o->cancel_after_pumps = n;
      ++i;
    } else if (strcmp(a, "--accept-damaged") == 0) {
      o->accept_damaged = true;
    } else if (strcmp(a, "--register-unchanged") == 0) {
      o->register_unchanged = true;
    } else {
      fprintf(stderr, "orvex-probe: unknown argument %s\n", a);
      return false;
    }
  }
  return true;
}

void record_question(void* context, const char* text, const char*, UINT, int answer) {
  static_cast<Run*>(context)->questions.push_back({text, answer});
}

// Counts the pumps; at the chosen one the user confirms Cancel.
void count_pump(void* context) {
  Run* run = static_cast<Run*>(context);
  // The count goes up before the comparison, so it is at least 1 and a setting of 0 never matches.
  // With 3, the third pump cancels; the test for equality keeps later pumps from cancelling again.
  if (++run->pumps == run->cancel_after_pumps) {
    run_state.wizard_command = COMMAND_CANCEL;
    abort_installation();
    run_state.user_aborted = 1;
  }
}

// The reverse of parse_answers, so a report shows answers in the words --answers takes; a button
// outside those four becomes "other".
const char* answer_word(int answer) {
  switch (answer) {
    case IDYES:
      return "yes";
    case IDNO:
      return "no";
    case IDOK:
      return "ok";
    case IDCANCEL:
      return "cancel";
    default:
      return "other";
  }
}

// What the page loop and the end of the installation do with the files.
void run_installation(Run* run) {
  // When the start fails, finish_installation is not called and loop_pumps stays 0, whatever pumps
  // were counted by then.
  if (!start_installation()) return;
  while (install_step()) {
  }
  // Taken between the loop and the finish, so pumps minus loop_pumps is the number of pumps during
  // finish_installation.
  run->loop_pumps = run->pumps;
  finish_installation();
}

// Reads the outcome from run_state and the item list, so it must run before the package and the
// run state are released. "loaded" is true here without a test: a failed load prints its own
// object and this function is not reached.
void report(const Run& run) {
  RunState& s = run_state;
  JsonWriter json(stdout);
  json.begin_object();
  json.key("loaded");
  json.boolean(true);
  json.key("result_code");
  json.number(s.result_code);
  json.key("error_argument");
  json.string(s.error_argument);
  json.key("stream_detail");
  json.number(s.stream_detail);
  json.key("restart_state");
  json.number(s.restart_state);
  json.key("user_aborted");
  json.number(s.user_aborted);
  json.key("pumps");
  json.number(run.pumps);
  json.key("loop_pumps");
  json.number(run.loop_pumps);
  json.key("questions");
  json.begin_array();
  for (const Question& q : run.questions) {
    json.begin_object();
    json.key("text");
    json.string(q.text.c_str());
    json.key("answer");
    json.string(answer_word(q.answer));
    json.end_object();
  }
  json.end_array();
  json.key("items");
  json.begin_array();
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    // Resolved again for each record, because item_path in run_state holds one path at a time and
    // is read just below.
    resolve_destination(record);
    json.begin_object();
    json.key("index");
    json.number(i);
    json.key("path");
    json.string(s.item_path);
    json.key("status");
    json.number(item_status(record));
    json.end_object();
  }
  json.end_array();
  json.end_object();
  json.finish();
}

}  // namespace

// The order matters. The message box script is set before the load, so boxes raised while loading
// are answered and recorded too. The options that live in run_state are stored after it, because
// load_probe_package starts by resetting the run state. Exit code 2 stands for bad arguments, and
// a failed load passes its own code on.
int probe_install(const char* package, int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, &options)) return 2;
  Run run;
  run.cancel_after_pumps = options.cancel_after_pumps;
  // The script points into options.answers and at run, so neither may go away, nor the answers
  // grow, while the script is in use.
  MessageBoxScript script = {options.answers.data(), (int)options.answers.size(), 0,
                             record_question, &run};
  set_message_box_script(&script);
  int loaded = load_probe_package(package, options.language);
  if (loaded != 0) return loaded;
  if (options.dir) {
    // The longest folder taken has PATH_SIZE - 1 characters, which leaves room for the terminating
    // zero that strcpy adds.
    if (strlen(options.dir) >= PATH_SIZE) return 2;
    strcpy(run_state.destination_dir, options.dir);
    run_state.directory_accepted = 1;  // as the directory page leaves it
  }
  run_state.accept_damaged = options.accept_damaged ? 1 : 0;
  run_state.register_unchanged = options.register_unchanged ? 1 : 0;
  // Hooked only around the installation, so pumps during the load are not counted and don't bring
  // the cancel forward.
  set_pump_hook(count_pump, &run);
  run_installation(&run);
  set_pump_hook(nullptr, nullptr);
  report(run);
  release_package();
  release_run_state();
  return 0;
}

// Needs the run state started but no package. Results stand in the order of the requests, one
// number each.
int probe_at_restart(int argc, char** argv) {
  reset_run_state();
  if (!start_up(GetModuleHandleA(nullptr))) return -1;
  JsonWriter json(stdout);
  json.begin_object();
  json.key("is_nt");
  json.number(run_state.is_nt);
  json.key("results");
  json.begin_array();
  for (int i = 0; i < argc; ++i) {
    std::string request = argv[i];
    // The first '>' splits the request; Windows file names can't contain one. "a.tmp>b.dll" has it
    // at 5 and gives source "a.tmp" and target "b.dll". Plain "a.tmp" has none, so substr takes
    // the whole text and the target is passed as null, which asks for deletion.
    size_t arrow = request.find('>');
    std::string source = request.substr(0, arrow);
    std::string target = arrow == std::string::npos ? "" : request.substr(arrow + 1);
    json.number(
        replace_at_restart(arrow == std::string::npos ? nullptr : target.c_str(), source.c_str()));
  }
  json.end_array();
  json.end_object();
  json.finish();
  release_run_state();
  return 0;
}
