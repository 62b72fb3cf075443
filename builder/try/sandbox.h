// The throwaway Windows a try run works in: a 32-bit Wine prefix copied
// from a template made once (below $XDG_CACHE_HOME/orvex/try, else
// ~/.cache/orvex/try), with a wineserver of its own, on a private Xvfb
// display. end() stops all of it and removes the copy (unless kept),
// however the run ends; a run killed outright is cleaned up by the next.
#pragma once
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "try/process.h"

namespace orvex::build {

class Sandbox {
 public:
  // `progress` hears what the sandbox is doing (one line each).
  Sandbox(bool keep, std::function<void(const std::string&)> progress);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Starts the display, makes the template when there is none yet, copies
  // it and starts the copy's wineserver; false with the reason.
  bool start(std::string* error);
  // Ends every program the sandbox started, its wineserver and its
  // display, and removes the copy unless it is kept. Safe to call from
  // another thread and more than once; spawn() refuses from then on.
  void end();

  // Starts a program of the sandbox (ended by end()); -1 with the reason.
  pid_t spawn(Spawn what, std::string* error);
  // Reaps a program spawn() started, once it has ended.
  void forget(pid_t pid);
  // Runs `wine ARGS...` to its end, at most `seconds`; true with its exit code.
  bool wine(const std::vector<std::string>& args, double seconds, int* code, std::string* error);

  // The environment Wine's programs need: this prefix, this display.
  std::vector<std::string> wine_env() const;
  const std::string& prefix() const { return prefix_; }
  const std::string& run_dir() const { return run_dir_; }
  const std::string& display() const { return display_; }
  pid_t display_pid() const { return xvfb_; }
  // Where Wine's programs write their messages (the run's wine.log).
  int log_fd() const { return log_fd_; }

 private:
  bool start_display(std::string* error);
  bool make_template(const std::string& path, std::string* error);
  bool copy_template(const std::string& from, std::string* error);
  bool start_server(std::string* error);
  void clean_stale_runs();
  std::vector<std::string> env_for(const std::string& prefix, const std::string& home) const;

  bool keep_;
  std::function<void(const std::string&)> progress_;
  std::string cache_, run_dir_, prefix_, display_;
  pid_t xvfb_ = -1;
  int log_fd_ = -1;
  bool server_started_ = false;
  std::mutex mutex_;
  bool ended_ = false;
  std::set<pid_t> children_;
};

// While it lives, SIGINT, SIGTERM and SIGHUP reach only its own thread,
// which calls `on_signal` (that ends the sandbox) and then lets the signal
// end the process as it would have.
class SignalGuard {
 public:
  explicit SignalGuard(std::function<void(int)> on_signal);
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  struct State;
  State* state_;
};

// The cache folder of try runs: $XDG_CACHE_HOME/orvex/try, else
// ~/.cache/orvex/try.
std::string try_cache_folder();

}  // namespace orvex::build
