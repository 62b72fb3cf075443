/*
 * Starts host programs in process groups of their own, waits for them with a time limit and ends
 * them when asked. A pid from spawn() has to go through wait_exit() or end_process(), which reap
 * the child; run_program() does the whole round itself. No table of children is kept, so the
 * caller holds the pid. A failure before the fork comes back as text, while one in the child shows
 * as exit code 127.
 */
#include "try/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "host/process.h"

extern char** environ;

namespace orvex::build {

namespace {

// Keeps a signal apart from a small exit code, as shells do: a process ended by SIGKILL, signal 9,
// gives 137.
int status_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

std::string find_in_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  return host::find_program(name);
}

std::vector<std::string> environment_without(const std::vector<std::string>& names) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    bool dropped = false;
    // The "=" is part of the comparison, so dropping PATH does not also drop a variable such as
    // PATHEXT.
    for (const std::string& n : names)
      if (entry.compare(0, n.size() + 1, n + "=") == 0) dropped = true;
    if (!dropped) env.push_back(entry);
  }
  return env;
}

pid_t spawn(const Spawn& what, std::string* error) {
  if (what.argv.empty()) return *error = "no program", -1;
  std::string program = find_in_path(what.argv[0]);
  if (program.empty()) return *error = what.argv[0] + " is not installed (not found in PATH)", -1;
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a child of a threaded process.
  std::vector<char*> argv, envp;
  // The pointers lead into the strings of `what`, which therefore must not change before the child
  // has called execve().
  for (const std::string& a : what.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : what.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return *error = std::string("cannot open /dev/null: ") + strerror(errno), -1;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(null_fd);
    return *error = std::string("cannot start ") + what.argv[0] + ": " + strerror(errno), -1;
  }
  if (pid == 0) {
    // Done in the child and again in the parent, since either may run first after the fork.
    setpgid(0, 0);
    if (what.ends_with_us) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The parent may have died before prctl() took effect, and then no signal would ever come. A
      // changed parent pid shows this.
      if (getppid() != parent) _exit(127);
    }
    // A blocked signal and an ignored one both stay so across execve(), so without this the
    // program might not react to SIGTERM.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    int in = what.stdin_fd >= 0 ? what.stdin_fd : null_fd;
    int out = what.stdout_fd >= 0 ? what.stdout_fd : null_fd;
    int err = what.stderr_fd >= 0 ? what.stderr_fd : null_fd;
    // fd 3 first: the others may lie there.
    int extra = what.extra_fd >= 0 ? dup(what.extra_fd) : -1;
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (extra >= 0 && extra != 3 && dup2(extra, 3) < 0) _exit(127);
    // Nothing else this process holds goes with it: a wineserver that
    // outlives a killed run must not keep its caller's pipes open.
    close_range(extra >= 0 ? 4 : 3, ~0U, 0);
    // Returns only when it fails; the caller then sees 127 from wait_exit(), not an error from
    // spawn().
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(null_fd);
  setpgid(pid, pid);  // also from here: the group exists before anyone signals it
  return pid;
}

// Checks the process before the clock, so even a limit of 0 notices one that has already ended.
// Otherwise it looks again every 20 ms.
bool wait_exit(pid_t pid, double seconds, int* code) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (code) *code = status_code(status);
      return true;
    }
    if (r < 0 && errno != EINTR) {
      if (code) *code = 1;
      return true;  // not our child (any more)
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void end_process(pid_t pid) {
  // With 0 or -1 the calls below would signal this process's own group or every process it may
  // signal.
  if (pid <= 0) return;
  // The pid is signalled as well as the group, in case the process is not in a group of its own.
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  if (wait_exit(pid, 3, nullptr)) {
    kill(-pid, SIGKILL);  // what it left in its group
    return;
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  // SIGKILL cannot be caught, but the child still has to be reaped; the limit keeps a process
  // stuck in the kernel from blocking the caller for ever.
  wait_exit(pid, 5, nullptr);
}

bool run_program(const Spawn& what, double seconds, int* code, std::string* error) {
  pid_t pid = spawn(what, error);
  if (pid < 0) return false;
  // After a timeout `code` is left as it was, so it has a meaning only when the result is true.
  if (wait_exit(pid, seconds, code)) return true;
  end_process(pid);
  *error = what.argv[0] + " did not end within " + std::to_string((int)seconds) + " s";
  return false;
}

}  // namespace orvex::build
