// Helpers of the Windows tests: test package paths, a fresh run state, scripted
// message boxes, child processes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Windows path of a test package file written by the build.
std::string test_package_path(const char* name);
// Windows path of a file of the build tree.
std::string build_path(const char* unix_path);
// A file the build made, by its path below the build tree (demo/setup.exe).
std::string built(const std::string& rel);

// Resets RunState and runs start-up, as the engine does before a load.
void fresh_run_state();
// Resets RunState and loads the package file `path` as the engine would.
bool load_package_file(const std::string& path, bool resume = false);

// Records what message boxes would have shown and answers them.
struct ScriptedBoxes {
  struct Shown {
    std::string text, caption;
    UINT style;
  };
  explicit ScriptedBoxes(std::vector<int> answers = {});
  ~ScriptedBoxes();
  std::vector<int> answers;
  std::vector<Shown> shown;
};

// Runs a program and returns its exit code (-1000 when it did not start).
// While waiting, the calling thread's windows keep answering messages.
int run_program(const std::string& command_line, DWORD timeout_ms = 60000);

// Runs a program with its standard output on a pipe; returns its exit code
// (-1000 when it did not start, -1001 when it was stopped at the timeout)
// and leaves what it wrote in `output`.
int run_capture(const std::string& command_line, std::string* output, DWORD timeout_ms = 60000);

// Windows path of the probe program.
std::string probe_path();

// A system program by the full path the engine starts it with, in double
// quotes: "C:\windows\system32\regsvr32.exe".
std::string quoted_system_program(const char* name);

// Another process that holds a file open for reading and writing without
// sharing (with `share_read`: for reading, sharing reads, as a running
// program holds its file), from construction until destruction.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path, bool share_read = false);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return held_; }

 private:
  PROCESS_INFORMATION process_ = {};
  HANDLE input_ = nullptr;   // our end of the child's standard input
  HANDLE output_ = nullptr;  // our end of the child's standard output
  bool held_ = false;
};

// Sets the Windows version Wine reports for programs named `exe_name`
// ("win98", "winxp", "win7"); an empty version removes the setting.
void set_reported_version(const char* exe_name, const char* version);

// Copies a file; returns false on failure.
bool copy_file(const std::string& from, const std::string& to);
std::string temp_dir();

// GetTempPathA of this process, and of the programs it starts, answers with
// `folder` while the object lives.
class TempFolderOverride {
 public:
  explicit TempFolderOverride(const std::string& folder);
  ~TempFolderOverride();

 private:
  std::string saved_tmp_, saved_temp_;
};

// The machine's RunOnce value `name`; "<missing>" when there is none.
std::string run_once_value(const char* name);
