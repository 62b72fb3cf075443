// Programs that a try run starts on the host (Xvfb, wineserver, wine): each
// in a process group of its own, with the environment it is given, so that
// the run ends them itself, in order, whatever signal it gets.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace orvex::build {

struct Spawn {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH
  std::vector<std::string> env;   // NAME=value; the whole environment
  int stdin_fd = -1;              // -1: /dev/null
  int stdout_fd = -1;             // -1: /dev/null
  int stderr_fd = -1;             // -1: /dev/null
  int extra_fd = -1;              // passed on as file descriptor 3 when not -1
  bool ends_with_us = false;      // killed when this process dies, however it dies
};

// Starts the program; -1 with the reason.
pid_t spawn(const Spawn& what, std::string* error);

// Waits up to `seconds` for the process to end; true with its status
// (an exit code, or 128 + the signal that ended it).
bool wait_exit(pid_t pid, double seconds, int* code);

// Ends the process's group: SIGTERM, and SIGKILL when it is still there
// after a moment; then reaps it.
void end_process(pid_t pid);

// Runs the program to its end, at most `seconds` (ended after that, with
// false); true with its exit code.
bool run_program(const Spawn& what, double seconds, int* code, std::string* error);

// The program's full path: a path as it is when it can run, else
// host::find_program's; empty when it is not there.
std::string find_in_path(const std::string& name);

// The environment of this process, but for the variables named.
std::vector<std::string> environment_without(const std::vector<std::string>& names);

}  // namespace orvex::build
