// orvex-build try end to end: setups installed, started and removed in
// throwaway Wine prefixes (one template, shared through the build tree's
// cache), and what the report says of each.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the builder as a child process and checks its exit code, its text or JSON report, its
// pictures and its clean-up. A test takes its own emptied folder, builds, copies or picks a setup,
// and hands it to `try` through `builder`, which collects both output streams. The tests then
// compare the parsed report with what the setup must have installed and left behind. The
// interrupted runs bypass `builder`: they read the child's stderr while it works, so that the
// signal lands in the middle of the walk.
const std::string BUILD = ORVEX_BINARY_DIR;

struct BuilderRun {
  // Stays -1 unless the child exited normally, so death by a signal cannot be mistaken for an exit
  // code the tests expect.
  int code = -1;
  std::string out, err;
  // Null when stdout does not begin with '{', and a discarded value when it does but fails to
  // parse. Neither is an object, so tests assert `is_object()` before they look anything up.
  json report;  // stdout parsed, with --json
};

// Gives an empty string for a file that cannot be opened. Binary mode and streaming to the end
// keep NUL bytes and need no file size, which matters for /proc files and for setups alike.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // child process is started on it. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of the test's own below the build tree, empty.
std::string test_folder() {
  // Null outside a running test, so the folder can only be asked for from within a test's body.
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(t->test_suite_name()) + "." + t->name();
  // Parameterized tests carry slashes in their names: "Examples/TryExample" and "Passes/0" give
  // "Examples-TryExample.Passes-0", one folder instead of nested ones.
  for (char& c : name)
    if (c == '/') c = '-';
  fs::path dir = fs::path(BUILD) / "try-tests" / name;
  // Clearing happens at the start, so the files of the latest run remain for inspection, and
  // `fs::copy_file` later finds no old target to fail on.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// Returns at once with the child's pid; the caller must wait for it and close its own copies of
// the descriptors.
pid_t start_builder(const std::vector<std::string>& args, int out_fd, int err_fd) {
  std::vector<char*> argv;
  static std::string program = ORVEX_BUILD_PROGRAM;
  argv.push_back(program.data());
  // `execv` takes pointers to mutable characters, so the arguments are copied; `copy` has to
  // outlive the pointers stored in `argv`. All of it is built before the fork, leaving the child
  // only descriptor calls and the exec.
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    execv(program.c_str(), argv.data());
    // Reached only when the exec failed. `_exit` skips the exit handlers and stream buffers
    // inherited from the test program, which would otherwise run or be flushed twice.
    _exit(127);
  }
  return pid;
}

// Runs the builder to its end. The output goes to files, not pipes, so a long report cannot block
// the child while this process sits in `waitpid`. A second run in the same folder overwrites both
// files, but earlier results are already held in their `BuilderRun`.
BuilderRun builder(const std::vector<std::string>& args, const std::string& folder) {
  std::string out = folder + "/stdout", err = folder + "/stderr";
  int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = start_builder(args, o, e);
  close(o);
  close(e);
  int status = 0;
  waitpid(pid, &status, 0);
  BuilderRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_text(out);
  r.err = read_text(err);
  // With exceptions turned off, broken JSON gives a discarded value, so the test can still print
  // the raw output through `context`.
  if (!r.out.empty() && r.out[0] == '{') r.report = json::parse(r.out, nullptr, false);
  return r;
}

// try with --json and the pictures in the test's folder.
BuilderRun try_setup(const std::string& setup, const std::string& folder,
                     std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"try", setup, "--json", "--shots", folder + "/shots"};
  args.insert(args.end(), more.begin(), more.end());
  return builder(args, folder);
}

std::string context(const BuilderRun& r) {
  return "exit " + std::to_string(r.code) + "\n" + r.out + r.err;
}

// Expects an object whose members each hold "files", "keys" and "values"; the lookup on a constant
// object does not add a missing one. An object without members counts as empty.
bool empty_groups(const json& groups) {
  for (const auto& [name, g] : groups.items())
    if (!g["files"].empty() || !g["keys"].empty() || !g["values"].empty()) return false;
  return true;
}

// Looks for a part of a reason, since the full texts also carry paths and error details. The
// report must already be known to be an object.
bool any_reason(const BuilderRun& r, const std::string& part) {
  for (const auto& reason : r.report["reasons"])
    if (reason.get<std::string>().find(part) != std::string::npos) return true;
  return false;
}

// A setup of one file built from a project text in `folder`.
std::string small_setup(const std::string& folder, const std::string& project) {
  write_text(folder + "/project/payload/readme.txt", "read me\r\n");
  write_text(folder + "/project/small.toml", project);
  std::string setup = folder + "/small-setup.exe";
  BuilderRun b = builder({folder + "/project/small.toml", "-o", setup, "--quiet"}, folder);
  // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
  // that returns a string. After a failed build the test goes on with a path that may not exist.
  EXPECT_EQ(b.code, 0) << b.err;
  return setup;
}

}  // namespace

// The demo and the background example pass: every page photographed and
// on the page, every shortcut's target ran, nothing left behind.
class TryExample : public ::testing::TestWithParam<const char*> {};

TEST_P(TryExample, Passes) {
  std::string folder = test_folder();
  BuilderRun r = try_setup(BUILD + "/windows/" + GetParam() + "/setup.exe", folder);
  // Stops here when there is no report, as the typed lookups below would throw and hide the output
  // that explains the failure.
  ASSERT_TRUE(r.report.is_object()) << context(r);
  EXPECT_EQ(r.code, 0) << context(r);
  EXPECT_TRUE(r.report["ok"].get<bool>()) << r.report["reasons"].dump(2);
  const json& install = r.report["installation"];
  EXPECT_TRUE(install["installed"].get<bool>());
  ASSERT_FALSE(install["pages"].empty());
  EXPECT_EQ(install["pages"].back(), "closing");
  EXPECT_FALSE(r.report["installed"]["files"]["files"].empty());
  EXPECT_FALSE(r.report["installed"]["uninstall_entry"]["keys"].empty());
  ASSERT_FALSE(r.report["shortcut_targets"].empty());
  for (const json& t : r.report["shortcut_targets"]) EXPECT_TRUE(t["ok"].get<bool>()) << t.dump(2);
  EXPECT_TRUE(empty_groups(r.report["left_behind"])) << r.report["left_behind"].dump(2);
  EXPECT_FALSE(r.report["at_restart"].empty()) << "the uninstaller's copy goes at the restart";

  std::string page = read_text(folder + "/shots/index.html");
  const json& pictures = r.report["shots"]["pictures"];
  // One more than the pages: five pages need at least six pictures.
  EXPECT_GE(pictures.size(), install["pages"].size() + 1) << "every page and the screen";
  for (const json& p : pictures) {
    std::string file = p["file"];
    // A size floor that catches empty or truncated pictures; `file_size` throws if the report
    // names a picture that was not written.
    EXPECT_GT(fs::file_size(folder + "/shots/" + file), 1000u) << file;
    EXPECT_NE(page.find("src=\"" + file + "\""), std::string::npos) << file;
  }
  EXPECT_NE(page.find("Passed"), std::string::npos);
  // Pictures are numbered from the screen on, so a first page "welcome" is expected as
  // "02-welcome.png".
  EXPECT_TRUE(fs::exists(folder + "/shots/02-" + install["pages"][0].get<std::string>() + ".png"))
      << "the screen first, then the first page";
}

INSTANTIATE_TEST_SUITE_P(Examples, TryExample, ::testing::Values("demo", "background"));

TEST(Try, TheDemosReportListsWhatItsSetupLeft) {
  std::string folder = test_folder();
  // Runs without --json, so the checks are on the text meant for people and `report` stays null.
  BuilderRun r =
      builder({"try", BUILD + "/windows/demo/setup.exe", "--shots", folder + "/shots"}, folder);
  EXPECT_EQ(r.code, 0) << context(r);
  // Adjacent literals join into one expected text; only the commas separate entries. Entries that
  // end in a newline also pin the end of the line, while those ending in "= " leave the value
  // open.
  for (const char* line :
       {"+ C:\\Program Files\\Orvex Demo\\bin\\orvex-demo.exe\n",
        "Orvex Demo.lnk -> \"C:\\Program Files\\Orvex Demo\\bin\\orvex-demo.exe\": ran, still "
        "running after 5 s",
        "Read me.lnk -> \"C:\\Program Files\\Orvex Demo\\readme.txt\": ran",
        "+ C:\\windows\\Fonts\\DejaVuSansMono.ttf\n",
        "+ HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts: DejaVu Sans Mono "
        "(TrueType) = \"DejaVuSansMono.ttf\"\n",
        "+ HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvex Demo: "
        "UninstallString = ",
        "+ HKCU\\Software\\Orvex Demo\\Component: Path = ",
        "message box \"Orvex Demo Uninstall\": Orvex Demo has been removed from your computer. "
        "[ok]",
        "left behind (compared with before the installation):\n  nothing\n", "PASSED"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// What the uninstaller leaves is named, and nothing else is.
TEST(Try, AKeyTheUninstallerDoesNotRemoveIsNamed) {
  std::string folder = test_folder();
  // The setup stores its folder under a key of its own in HKCU, which the uninstaller leaves in
  // place. That gives exactly one known leftover.
  std::string setup = small_setup(folder,
                                  "[product]\nname = \"Orvex Leftover\"\n"
                                  "store_folder = [\"registry\"]\n"
                                  "[product.folder_lookup]\nroot = \"HKCU\"\n"
                                  "key = \"Software\\\\Orvex Leftover\"\nvalue = \"Folder\"\n"
                                  "[[language]]\ncode = \"en\"\n"
                                  "page_sequence = [\"directory\", \"installation\", \"finish\"]\n"
                                  "[build]\npayload = \"payload\"\n"
                                  "[[files]]\nsource = \"readme.txt\"\n");
  BuilderRun r = try_setup(setup, folder);
  ASSERT_TRUE(r.report.is_object()) << context(r);
  EXPECT_EQ(r.code, 1) << context(r);
  // A copy, so that erasing the registry group below leaves the report whole for the later checks
  // and messages.
  json left = r.report["left_behind"];
  EXPECT_EQ(left["registry"]["keys"],
            json::parse(R"([{"key": "HKCU\\Software\\Orvex Leftover", "how": "added"}])"));
  ASSERT_EQ(left["registry"]["values"].size(), 1u) << left.dump(2);
  EXPECT_EQ(left["registry"]["values"][0]["name"], "Folder");
  left.erase("registry");
  EXPECT_TRUE(empty_groups(left)) << "nothing else is left: " << left.dump(2);
  // The key and its value are two entries in the report but must give a single reason.
  ASSERT_EQ(r.report["reasons"].size(), 1u) << r.report["reasons"].dump(2);
  EXPECT_TRUE(any_reason(r, "left behind: HKCU\\Software\\Orvex Leftover")) << r.out;
}

TEST(Try, ASetupWithoutAnUninstallerFailsNamingItsFiles) {
  std::string folder = test_folder();
  std::string setup = small_setup(folder,
                                  "[product]\nname = \"Orvex Kept\"\n"
                                  "[[language]]\ncode = \"en\"\n"
                                  "page_sequence = [\"directory\", \"installation\", \"finish\"]\n"
                                  "[uninstaller]\nenabled = false\n"
                                  "[build]\npayload = \"payload\"\n"
                                  "[[files]]\nsource = \"readme.txt\"\n");
  BuilderRun r = try_setup(setup, folder);
  ASSERT_TRUE(r.report.is_object()) << context(r);
  EXPECT_EQ(r.code, 1) << context(r);
  EXPECT_TRUE(any_reason(r, "no uninstall entry")) << r.out;
  EXPECT_TRUE(any_reason(r,
                         "left behind: C:\\Program Files\\Orvex Kept\\, C:\\Program "
                         "Files\\Orvex Kept\\readme.txt"))
      << r.report["reasons"].dump(2);
  // The folder counts as an entry of its own, listed with a trailing backslash, next to
  // readme.txt.
  EXPECT_EQ(r.report["left_behind"]["files"]["files"].size(), 2u);
}

// A damaged data area: the installation fails, and the reason is what the
// finish page says.
TEST(Try, AFailedInstallationFailsWithTheFinishPagesText) {
  std::string folder = test_folder();
  std::string setup = folder + "/damaged-setup.exe";
  // Works on a copy, as other tests run the same demo setup from the build tree.
  fs::copy_file(BUILD + "/windows/demo/setup.exe", setup);
  BuilderRun inspect = builder({"inspect", setup, "--json"}, folder);
  json package = json::parse(inspect.out, nullptr, false);
  // `contains` is false for anything but an object, so this also catches output that did not
  // parse.
  ASSERT_TRUE(package.contains("data_start")) << inspect.out << inspect.err;
  std::string bytes = read_text(setup);
  size_t data = package["data_start"].get<size_t>();
  // Flips 30 bytes, from 600 to 629 past the start of the data. XOR with a nonzero value changes
  // every one of them (0x00 becomes 0xA5), where a fixed filler could match what was there. The
  // file keeps its length.
  for (size_t i = data + 600; i < data + 630; ++i) bytes[i] ^= (char)0xA5;
  write_text(setup, bytes);
  BuilderRun r = try_setup(setup, folder);
  ASSERT_TRUE(r.report.is_object()) << context(r);
  EXPECT_EQ(r.code, 1);
  const json& install = r.report["installation"];
  EXPECT_EQ(install["exit_code"], 31);
  std::string finish = install["finish_text"];
  // The item the damage meets, whichever method the demo is packed with.
  EXPECT_NE(finish.find("contains invalid data"), std::string::npos) << finish;
  EXPECT_TRUE(any_reason(r, "the setup failed with exit code 31; its finish page says: "))
      << r.report["reasons"].dump(2);
  EXPECT_TRUE(any_reason(r, "(error ")) << r.report["reasons"].dump(2);
}

// The publisher's script cancels at the directory page; the defaults
// close the wizard from there.
TEST(Try, AScriptThatCancelsAtTheDirectoryPageInstallsNothing) {
  std::string folder = test_folder();
  // The script moves on from pages 0, 1 and 2 with bar:1, then on page 3, the directory page,
  // presses bar:2 and answers yes to the question. It stops there, so the closing page in the
  // report is reached without a command of its own.
  write_text(folder + "/cancel.txt",
             "# to the folder, and away\nwait-page 0\nclick bar:1\nwait-page 1\nclick bar:1\n"
             "wait-page 2\ncheck page:1002\nclick bar:1\nwait-page 3\nclick bar:2\nanswer yes\n");
  BuilderRun r =
      try_setup(BUILD + "/windows/demo/setup.exe", folder, {"--script", folder + "/cancel.txt"});
  ASSERT_TRUE(r.report.is_object()) << context(r);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.report["walk"], "script");
  EXPECT_FALSE(r.report["installation"]["installed"].get<bool>());
  EXPECT_EQ(r.report["installation"]["pages"],
            json::parse(R"(["welcome", "information", "licence", "directory", "closing"])"))
      << "each page photographed between the script's commands";
  EXPECT_TRUE(empty_groups(r.report["installed"])) << r.report["installed"].dump(2);
  EXPECT_TRUE(r.report["uninstall"].empty());
  EXPECT_TRUE(any_reason(r, "ended without installing")) << r.report["reasons"].dump(2);
}

TEST(Try, RefusesAWrongCommandLine) {
  std::string folder = test_folder();
  std::string demo = BUILD + "/windows/demo/setup.exe";
  write_text(folder + "/starts.txt", "wait-wizard\nstart other.exe\n");
  // starts.txt serves two cases: alone, its `start` command is refused; together with --silent,
  // the pair of options is. none.txt and missing.exe are never written.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"try"}, "setup is required"},
      {{"try", folder + "/missing.exe"}, "is not a setup file"},
      {{"try", demo, "--script", folder + "/starts.txt"}, "try starts the setup itself"},
      {{"try", demo, "--script", folder + "/none.txt"}, "cannot read"},
      {{"try", demo, "--silent", "--script", folder + "/starts.txt"}, "--silent walks no --script"},
      {{"try", folder + "/a\"b.exe"}, "Windows cannot name this path"},
  };
  // The file has to exist, so that the refusal is about the quote in its name and not about a
  // missing file.
  write_text(folder + "/a\"b.exe", "MZ");
  for (const Case& c : cases) {
    BuilderRun r = builder(c.args, folder);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refused command line leaves stdout empty, so a program reading the report never gets half
    // of one.
    EXPECT_EQ(r.out, "");
  }
}

namespace {

// The processes whose environment names the prefix.
std::vector<int> processes_of(const std::string& prefix) {
  std::vector<int> found;
  std::string wanted = "WINEPREFIX=" + prefix;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    // Only entries made up of digits are processes; /proc holds other files too.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that has ended meanwhile, or whose environment may not be read, gives an empty
    // string and is passed over.
    std::string env = read_text(entry.path().string() + "/environ");
    // The environment is a run of NUL-terminated entries, and `at` steps from the start of one to
    // the next.
    for (size_t at = 0; at < env.size(); at = env.find('\0', at) + 1) {
      // Comparing the closing NUL as well demands the whole value: a prefix /tmp/a does not match
      // WINEPREFIX=/tmp/ab.
      if (env.compare(at, wanted.size() + 1, wanted + '\0') == 0)
        found.push_back(atoi(name.c_str()));
      // Without this, an unterminated last entry would make `npos + 1` wrap to 0 and the loop
      // start over forever.
      if (env.find('\0', at) == std::string::npos) break;
    }
  }
  return found;
}

}  // namespace

// Interrupted while the wizard runs, a run ends its programs, its
// wineserver and its display, removes its prefix, and dies of the signal;
// one killed outright is cleaned up by the next run.
class TryInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(TryInterrupted, EndsItsPrefixAndDisplay) {
  const int signal = GetParam();
  std::string folder = test_folder();
  int err[2];
  // A pipe, not a file, so the test can follow the progress lines and learn the prefix and the
  // display's pid while the run is alive.
  ASSERT_EQ(pipe(err), 0);
  int out = open((folder + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = start_builder(
      {"try", BUILD + "/windows/demo/setup.exe", "--shots", folder + "/shots"}, out, err[1]);
  close(out);
  // The parent's write end must go, or the reads below would never see the end of the stream after
  // the child dies.
  close(err[1]);
  // "prefix PATH, display :N (Xvfb PID)", then "walking the wizard".
  std::string lines, prefix;
  char buffer[512];
  // A read can end in the middle of a line, so the text is gathered and searched as a whole. An
  // early end of the stream leaves the loop, and the assertions below show what had arrived.
  while (lines.find("walking the wizard") == std::string::npos) {
    ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    lines.append(buffer, (size_t)n);
  }
  // If "prefix " is missing, the second search starts at `npos` and fails too, so one assertion
  // covers both. For "prefix /x/p, display :5 (Xvfb 41)", `at` is 0 and `comma` 11, which cuts out
  // the four characters "/x/p"; the pid is then read six characters after "(Xvfb ".
  size_t at = lines.find("prefix "), comma = lines.find(", display", at);
  ASSERT_NE(comma, std::string::npos) << lines;
  prefix = lines.substr(at + 7, comma - at - 7);
  size_t xvfb_at = lines.find("(Xvfb ", comma);
  ASSERT_NE(xvfb_at, std::string::npos) << lines;
  int xvfb = atoi(lines.c_str() + xvfb_at + 6);
  ASSERT_TRUE(fs::exists(prefix + "/system.reg")) << prefix;
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the wizard is up
  // Proves that there is something to end; otherwise the empty list checked at the end would mean
  // nothing.
  ASSERT_FALSE(processes_of(prefix).empty()) << "Wine runs in " << prefix;
  kill(pid, signal);

  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  pid_t ended = 0;
  // Polls without blocking, so a run that ignores the signal fails the test after 90 seconds
  // instead of hanging it.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Kills and reaps the stuck run, but leaves `ended` at 0 so that the next assertion still
  // reports it.
  if (ended == 0) kill(pid, SIGKILL), waitpid(pid, &status, 0);
  ASSERT_EQ(ended, pid) << "the run did not end";
  // Reads off what remains; the loop ends once no process holds the write end any more.
  while (read(err[0], buffer, sizeof buffer) > 0) {
  }
  close(err[0]);
  // The run must die of the signal itself; exiting with a code after cleaning up is not enough.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  bool display_gone = false;
  for (int i = 0; i < 100 && !display_gone; ++i) {
    // Signal 0 delivers nothing and only tells whether the pid exists. The display gets about 5
    // seconds, and this comes before the next run, so after SIGKILL too it has to end without that
    // run's help.
    display_gone = kill(xvfb, 0) != 0;
    if (!display_gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(display_gone) << "Xvfb " << xvfb << " runs on";
  if (signal == SIGKILL) {
    // The next run, a silent one, ends what the killed one left, and
    // passes: /Q installs and the quiet uninstall removes the demo.
    BuilderRun next = builder({"try", BUILD + "/windows/demo/setup.exe", "--silent", "-q",
                               "--shots", folder + "/next-shots"},
                              folder);
    EXPECT_EQ(next.code, 0) << context(next);
  }
  // Checked only now because after SIGKILL it is the next run that removes the folder, which is
  // the parent of the prefix.
  EXPECT_FALSE(fs::exists(fs::path(prefix).parent_path())) << "the run's folder stays";
  std::vector<int> left;
  // Wine's processes may take a moment to end, so they get about 10 seconds. `left` keeps the
  // latest list for the message, whose `left[0]` is evaluated only when the check fails and the
  // list is therefore not empty.
  for (int i = 0; i < 100 && !(left = processes_of(prefix)).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(left.empty()) << left.size() << " processes of the prefix run on, the first "
                            << left[0];
}

// SIGINT and SIGTERM can be caught, so the run cleans up after itself; SIGKILL cannot, which is
// why that case needs a following run.
INSTANTIATE_TEST_SUITE_P(Signals, TryInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGKILL));
