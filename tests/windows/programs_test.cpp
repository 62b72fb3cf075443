/*
 * Checks how the program and document items of a package are started, mostly by letting them start
 * a recording program and reading back the *.rec files it leaves in the test folder. The fixture
 * loads a package, copies the recorder into bin and points the global run_state at the folder; the
 * engine's calls then start the recorder. Records are read once the started programs have ended,
 * and a test with several recorded runs clears them in between, since all runs share one folder.
 * TearDown waits for programs still running before it releases the package and the run state.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/program_lines.h"
#include "engine/programs.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "system/finish_installation.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace orvex;
using namespace test_packages;

namespace {

// How a recording program (the probe's record mode) was started.
struct Record {
  // The first line of a record file is the working folder of the started program, the second its
  // whole command line.
  std::string folder, command;
  std::vector<std::string> args;  // after its record folder
};

// One *.rec file is one start. The order is the one matching() gives, so tests that expect several
// records sort them or search for a tag.
std::vector<Record> records_in(const std::string& folder) {
  std::vector<Record> out;
  for (const std::string& name : matching(folder, "*.rec")) {
    std::string text = read_bytes(folder + "\\" + name);
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text closed by a newline counts as a line: "a\nb\nc" gives a and b, and the unfinished
    // c is dropped.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    // A record without both folder and command is skipped; lines.begin() + 2 would lie past the
    // end for it.
    if (lines.size() < 2) continue;
    out.push_back({lines[0], lines[1], {lines.begin() + 2, lines.end()}});
  }
  return out;
}

// The start time as one number, so that two processes compare directly. It is 0 when the time
// cannot be read, which is earlier than our own start, so such a child is not counted as running.
uint64_t creation_time(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  // The cast comes before the shift, as a 32-bit value cannot be shifted by 32; << binds tighter
  // than |, so the low half fills the lower 32 bits.
  return (uint64_t)created.dwHighDateTime << 32 | created.dwLowDateTime;
}

// The programs of the tests (the recorder, msiexec) that this process
// started and that still run, by name. Wine's own (its desktop, explorer)
// do not count; and as a process id is soon given again, a program counts
// only when it started after us.
std::string running_children() {
  DWORD self = GetCurrentProcessId();
  uint64_t born = creation_time(GetCurrentProcess());
  std::string names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry;
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID != self || entry.th32ProcessID == self) continue;
    if (lstrcmpiA(entry.szExeFile, "record.exe") != 0 &&
        lstrcmpiA(entry.szExeFile, "msiexec.exe") != 0)
      continue;
    HANDLE child = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID);
    // A program that ended after the snapshot was taken may not open any more; it is passed over.
    if (!child) continue;
    if (creation_time(child) >= born)
      names += std::string(names.empty() ? "" : " ") + entry.szExeFile;
    CloseHandle(child);
  }
  CloseHandle(snapshot);
  return names;
}

// Waits until every program this process started has ended; false after
// the time-out.
bool children_ended(DWORD timeout_ms = 30000) {
  DWORD start = GetTickCount();
  std::string running;
  while (!(running = running_children()).empty()) {
    // The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
    // present count of 0x10 give 0x20, 32 ms.
    if (GetTickCount() - start > timeout_ms) {
      // ADD_FAILURE marks the test as failed without leaving it; the caller stops on the false
      // that follows.
      ADD_FAILURE() << "still running: " << running;
      return false;
    }
    Sleep(10);
  }
  return true;
}

// The path with its short 8.3 names spelled out. GetLongPathNameA gives 0 on failure and the
// needed size when the buffer is too small; in both cases the path comes back as it was.
std::string long_name(const std::string& path) {
  char buffer[MAX_PATH];
  DWORD n = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? buffer : path;
}

// Without a backslash rfind gives npos, and npos + 1 is 0, so the whole text is returned.
std::string file_name(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// A file type under HKEY_CLASSES_ROOT whose open command is `command`,
// removed when the object goes.
class FileType {
 public:
  // Two keys are written: the default value of the extension names a class, and the class holds
  // the open command. Pass REG_EXPAND_SZ when the command contains an environment variable.
  FileType(const std::string& extension, const std::string& command, DWORD type = REG_SZ)
      : extension_(extension), class_name_("OrvexProgramsTest" + extension) {
    set(extension_, class_name_, REG_SZ);
    set(class_name_ + "\\shell\\open\\command", command, type);
  }
  ~FileType() {
    // RegDeleteKeyA refuses a key that still has subkeys, so the deepest key goes first and the
    // class key itself last.
    for (const char* sub : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""})
      RegDeleteKeyA(HKEY_CLASSES_ROOT, (class_name_ + sub).c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, extension_.c_str());
  }
  // A copy would remove the keys in its destructor while the first object still needs them.
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

 private:
  static void set(const std::string& key_path, const std::string& value, DWORD type) {
    HKEY key;
    // ASSERT_EQ needs a function that returns void and cannot stand in a constructor, hence this
    // helper. A failure leaves only the helper; the constructor goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << key_path;
    // The null name means the key's default value, and the size counts the closing zero.
    RegSetValueExA(key, nullptr, 0, type, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(key);
  }
  std::string extension_, class_name_;
};

// A package of program items loaded in this process, installed into a
// folder of the test's own that holds the recording program.
class Programs : public testing::Test {
 protected:
  // To be called once in a test, before the recorder is used: a second call would fail where it
  // creates bin.
  void load(const char* package) {
    ASSERT_TRUE(load_package_file(test_package_path(package)));
    ASSERT_TRUE(CreateDirectoryA((folder / "bin").c_str(), nullptr));
    ASSERT_TRUE(copy_file(probe_path(), recorder()));
    snprintf(run_state.destination_dir, PATH_SIZE, "%s\\", folder.path().c_str());
  }
  void TearDown() override {
    EXPECT_TRUE(children_ended()) << "a started program is still running";
    // The ProgramWait a test sets is a local of its body and gone by now, so the setting is
    // cleared before the next test.
    set_program_wait(nullptr);
    release_package();
    release_run_state();
  }
  std::string recorder() const { return folder / "bin\\record.exe"; }
  std::vector<Record> records() const { return records_in(folder.path()); }
  void clear_records() const {
    for (const std::string& name : matching(folder.path(), "*.rec"))
      DeleteFileA((folder / name).c_str());
  }
  // What the last run started, sorted: program tags, and "doc:" with the
  // name of each document opened.
  std::string started() const {
    // Programs started together may record in either order, so the tags are sorted: records of
    // p1r, a document first.orvexdoc and p1 give "doc:first.orvexdoc p1 p1r".
    std::vector<std::string> tags;
    for (const Record& r : records()) {
      if (r.args.empty()) continue;
      if (r.args[0] == "doc" && r.args.size() > 1)
        tags.push_back("doc:" + file_name(long_name(r.args[1])));
      else
        tags.push_back(r.args[0]);
    }
    std::sort(tags.begin(), tags.end());
    std::string joined;
    for (const std::string& t : tags) joined += (joined.empty() ? "" : " ") + t;
    return joined;
  }

  TestFolder folder{"programs"};
};

// Each row is compared with everything that started, so it also tells what must not start. In
// stage 1, for example, p1r is held back when restart_state is 1 and is the only one started when
// after_install is false.
TEST_F(Programs, StagesKindsAndTheRunAfterARestart) {
  load(PROGRAMS_STAGES_PKG);
  ASSERT_TRUE(write_bytes(folder / "first.orvexdoc", "first"));
  ASSERT_TRUE(write_bytes(folder / "last.orvexdoc", "last"));
  // Opening such a document starts the recorder with "doc" and the path that replaces %1, so
  // documents leave records just as programs do.
  FileType type(".orvexdoc", "\"" + recorder() + "\" record \"" + folder.path() + "\" doc \"%1\"");
  struct Row {
    uint32_t stage;
    ProgramKinds kinds;
    bool after_install;
    int restart_state;
    bool single_page;
    const char* started;
  } rows[] = {
      {STAGE_1, RUN_ALL, true, 0, false, "doc:first.orvexdoc p1 p1r"},
      {STAGE_1, RUN_ALL, true, 1, false, "doc:first.orvexdoc p1"},
      {STAGE_1, RUN_ALL, false, 0, false, "p1r"},
      {STAGE_2, RUN_ALL, true, 16, false, "p2"},
      {STAGE_2, RUN_ALL, false, 0, false, "p2r"},
      {STAGE_3, RUN_ALL, true, 0, false, "p3 p3r"},
      {STAGE_3, RUN_ALL, true, 1, false, ""},
      {STAGE_3, RUN_ALL, false, 0, false, "p3 p3r"},
      // The missing document of the last stage is passed over.
      {STAGE_4, RUN_ALL, true, 0, false, "doc:last.orvexdoc p4"},
      {STAGE_4, RUN_PROGRAMS, true, 0, false, "p4"},
      {STAGE_4, RUN_PROGRAMS, true, 1, false, ""},
      {STAGE_4, RUN_DOCUMENTS, true, 16, false, "doc:last.orvexdoc"},
      {STAGE_1, RUN_DOCUMENTS, true, 0, false, "doc:first.orvexdoc"},
      {STAGE_1, RUN_ALL, true, 0, true, ""},
      {STAGE_4, RUN_ALL, true, 0, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "stage " << (row.stage >> 24) << ", kinds " << row.kinds
                                    << ", after-install " << row.after_install << ", restart "
                                    << row.restart_state << ", single page " << row.single_page);
    // run_state carries over from row to row, so both fields are set for each one.
    run_state.restart_state = row.restart_state;
    run_state.single_page_mode = row.single_page;
    run_programs(row.stage, row.kinds, row.after_install);
    // A program still running would put its record among those of the next row, so the test stops
    // here instead.
    ASSERT_TRUE(children_ended());
    EXPECT_EQ(started(), row.started);
    clear_records();
  }
}

TEST_F(Programs, ProgramRunsInItsFolderWithExpandedParameters) {
  load(PROGRAMS_STAGES_PKG);
  run_programs(STAGE_1, RUN_PROGRAMS, true);
  ASSERT_TRUE(children_ended());
  std::vector<Record> started = records();
  // This stage also has p1r, so p1 is searched for by its arguments and not taken by position.
  auto p1 = std::find_if(started.begin(), started.end(),
                         [](const Record& r) { return r.args == std::vector<std::string>{"p1"}; });
  ASSERT_NE(p1, started.end()) << started.size() << " records";
  EXPECT_EQ(p1->command, "\"" + recorder() + "\" record \"" + folder.path() + "\" p1");
  EXPECT_EQ(p1->folder, folder / "bin");
  // The engine itself stays in the installation folder.
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_EQ(std::string(current), folder.path());
}

TEST_F(Programs, CommandLineThatDoesNotFitIsRefused) {
  load(PROGRAMS_STAGES_PKG);
  std::string head = "record \"" + folder.path() + "\" long ";
  // The command line is the quoted program, a space and the parameters, which makes three
  // characters beside the path, and one place goes to the closing zero. Were the size 1000, the
  // path 40 and the head 50 characters long, room would be 999 - 43 - 50 = 906.
  size_t room = COMMAND_LINE_SIZE - 1 - (recorder().size() + 3) - head.size();
  std::string fits = head + std::string(room, 'x');
  HANDLE process = nullptr;
  ASSERT_TRUE(start_program(recorder().c_str(), fits.c_str(), &process));
  ASSERT_NE(process, nullptr);
  WaitForSingleObject(process, 30000);
  EXPECT_FALSE(process_running(process));
  // The handle from start_program belongs to the caller.
  CloseHandle(process);
  std::vector<Record> started = records();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].command.size(), COMMAND_LINE_SIZE - 1);
  EXPECT_EQ(started[0].args.back(), std::string(room, 'x'));
  clear_records();

  // Any value but null will do here: the check below then shows that a refused start clears the
  // handle itself.
  process = INVALID_HANDLE_VALUE;
  EXPECT_FALSE(start_program(recorder().c_str(), (fits + "x").c_str(), &process));
  EXPECT_EQ(process, nullptr);
  EXPECT_FALSE(run_program(recorder().c_str(), (fits + "x").c_str(), true));
  EXPECT_FALSE(run_program((folder / "bin\\absent.exe").c_str(), nullptr, false));
  // A line that is too long must not be cut and started either, so no record at all may appear.
  ASSERT_TRUE(children_ended());
  EXPECT_TRUE(records().empty());
}

// The wait keeps the wizard alive with its buttons disabled; here the
// recording program ends only once the wait has kept the wizard alive twice.
struct WaitLog {
  // The callbacks are handed over without an object, so what they note down is static. It is not
  // reset between tests; the expected counts start from 0.
  static std::string release;
  static int kept_alive;
  static std::vector<bool> buttons;
  static std::vector<int> kept_alive_at_buttons;
  static void keep_alive() {
    // The comparison is exact, so the release file is written once, however many calls follow.
    if (++kept_alive == 2) write_bytes(release, "");
  }
  static void enable_buttons(bool enabled) {
    // The two vectors grow together: the same index in both belongs to the same call.
    buttons.push_back(enabled);
    kept_alive_at_buttons.push_back(kept_alive);
  }
};
std::string WaitLog::release;
int WaitLog::kept_alive;
std::vector<bool> WaitLog::buttons;
std::vector<int> WaitLog::kept_alive_at_buttons;

TEST_F(Programs, WaitKeepsTheWizardAliveUntilTheProgramEnds) {
  load(PROGRAMS_WAIT_PKG);
  WaitLog::release = folder / "release";
  const ProgramWait wait = {WaitLog::keep_alive, WaitLog::enable_buttons};
  set_program_wait(&wait);
  run_programs(STAGE_1, RUN_ALL, true);
  // Back from the wait, the program has recorded its start and ended.
  EXPECT_EQ(started(), "waited");
  EXPECT_GE(WaitLog::kept_alive, 2);
  EXPECT_EQ(WaitLog::buttons, (std::vector<bool>{false, true}));
  // The buttons go off before the first keep-alive call and on again after the last: with three
  // calls in all, the counts are 0 and 3.
  EXPECT_EQ(WaitLog::kept_alive_at_buttons, (std::vector<int>{0, WaitLog::kept_alive}));
}

TEST_F(Programs, FirstStageStartsAfterACompletedInstallationOnly) {
  load(PROGRAMS_STAGES_PKG);
  run_state.installation_running = 1;
  run_state.user_aborted = 1;
  finish_installation();
  ASSERT_TRUE(children_ended());
  EXPECT_EQ(started(), "") << "stopped by the user";
  // Set anew before each call, so that no run depends on what the last finish_installation left
  // there.
  run_state.installation_running = 1;
  run_state.user_aborted = 0;
  // With user_aborted back at 0, the result code alone has to hold the programs back.
  run_state.result_code = RESULT_DAMAGED;
  finish_installation();
  ASSERT_TRUE(children_ended());
  EXPECT_EQ(started(), "") << "failed";
  run_state.installation_running = 1;
  run_state.result_code = RESULT_OK;
  finish_installation();
  ASSERT_TRUE(children_ended());
  // This test does not create first.orvexdoc, so only the two programs of the stage are expected.
  EXPECT_EQ(started(), "p1 p1r");
}

TEST_F(Programs, WindowsInstallerPackageGoesThroughMsiexec) {
  load(PROGRAMS_MSI_PKG);
  std::string package = folder / "probe.msi";
  ASSERT_TRUE(copy_file(build_path(ORVEX_TEST_DATA) + "\\probe.msi", package));
  run_programs(STAGE_1, RUN_ALL, true);
  // The item waits: msiexec has installed the package when the run goes on.
  EXPECT_EQ(read_bytes(folder / "msi\\marker.txt"), "installed by msiexec\n");
  // The product leaves the prefix's list of installed products again.
  EXPECT_EQ(run_program("msiexec /x \"" + package + "\" /qn"), 0);
}

TEST_F(Programs, DocumentOpenedWithItsFileTypeCommand) {
  load(PROGRAMS_STAGES_PKG);
  // The process id keeps the extension apart from that of another test process running at the same
  // time.
  std::string extension = ".orvexfb" + std::to_string(GetCurrentProcessId());
  // The command is stored with a variable of the environment, as Windows
  // stores its own.
  SetEnvironmentVariableA("ORVEX_RECORDER", recorder().c_str());
  FileType type(extension, "\"%ORVEX_RECORDER%\" record \"" + folder.path() + "\" doc \"%1\"",
                REG_EXPAND_SZ);
  // Neither file is created: only the command line handed to the recorder matters here.
  std::string plain = folder / "plain.txt";
  std::string spaced = folder / "with space.txt";
  ASSERT_TRUE(open_with_file_type(plain.c_str(), extension.c_str()));
  ASSERT_TRUE(children_ended());
  std::vector<Record> started = records();
  ASSERT_EQ(started.size(), 1u);
  // The quoted "%1" is taken out and the path put at the end after a space of its own, which
  // leaves two spaces after doc.
  EXPECT_EQ(started[0].command,
            "\"" + recorder() + "\" record \"" + folder.path() + "\" doc  " + plain);
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"doc", plain}));
  clear_records();

  ASSERT_TRUE(open_with_file_type(spaced.c_str(), extension.c_str()));
  ASSERT_TRUE(children_ended());
  started = records();
  ASSERT_EQ(started.size(), 1u);
  // The path has to arrive as one argument and not be split at its space.
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"doc", spaced}));
  clear_records();

  EXPECT_FALSE(open_with_file_type(plain.c_str(), ".orvex-no-such-type"));
  EXPECT_FALSE(open_with_file_type(plain.c_str(), ""));
  // Filled beforehand, so the check shows that a failed read empties the buffer.
  char value[PATH_SIZE] = "left over";
  EXPECT_NE(read_default_value(HKEY_CLASSES_ROOT, ".orvex-no-such-type", value), ERROR_SUCCESS);
  EXPECT_STREQ(value, "");
  ASSERT_EQ(read_default_value(HKEY_CLASSES_ROOT, extension.c_str(), value), ERROR_SUCCESS);
  EXPECT_EQ(std::string(value), "OrvexProgramsTest" + extension);
  ASSERT_TRUE(children_ended());
  EXPECT_TRUE(records().empty());
}

}  // namespace
