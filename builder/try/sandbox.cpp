/*
 * Gives a try run its own Wine prefix, home folder, wineserver and Xvfb display, and takes them
 * down again. start clears away runs whose owner is gone, makes a run folder, starts the display,
 * copies a cached template prefix (made under a file lock if missing) and starts the server.
 * Programs started through the member spawn are recorded under a mutex, so that end can stop them
 * and refuse new ones even when it is called from another thread. SignalGuard takes termination
 * signals on a thread of its own, where a callback can do such a cleanup before the process dies.
 */
#include "try/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// Bumped when the way the template is made changes.
constexpr int TEMPLATE_FORM = 2;
constexpr double BOOT_SECONDS = 300, SERVER_SECONDS = 30;

// env_for takes these out of the inherited environment before it sets its own, so that the user's
// prefix, display and home do not reach the programs of a run.
const std::vector<std::string> WINE_VARIABLES = {
    "WINEPREFIX", "WINEARCH",        "WINEDEBUG", "WINEDLLOVERRIDES", "WINESERVER",   "WINELOADER",
    "DISPLAY",    "WAYLAND_DISPLAY", "HOME",      "XDG_CONFIG_HOME",  "XDG_DATA_HOME"};

// A file that cannot be read gives an empty string, which start_time and whole_registry rely on
// for a process or file that is not there.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The start time of a process (field 22 of /proc/PID/stat); empty when
// there is no such process.
std::string start_time(pid_t pid) {
  std::string stat = read_all("/proc/" + std::to_string(pid) + "/stat");
  // The program's name stands in parentheses as field 2 and may itself hold spaces or a ")", so
  // the fields are counted from the last one. Behind it comes field 3, which is why the loop
  // starts at 3.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return field;
}

// What a program prints on standard output, when it ends within `seconds`.
bool capture(const std::vector<std::string>& argv, double seconds, std::string* out) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  Spawn s;
  s.argv = argv;
  s.env = environment_without({});
  s.stdout_fd = fds[1];
  std::string error;
  pid_t pid = spawn(s, &error);
  // The parent's copy of the write end has to go, or the read below would not see the end of the
  // output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buffer[4096];
  for (;;) {
    // Worked out anew in each round, so the limit holds for the whole output and not for each
    // wait.
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                   deadline - std::chrono::steady_clock::now())
                   .count();
    pollfd p = {fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out->append(buffer, (size_t)n);
  }
  close(fds[0]);
  int code = 1;
  // The output is over or the time is up; the program gets one more second to exit by itself
  // before it is ended.
  if (!wait_exit(pid, 1, &code)) end_process(pid);
  return code == 0;
}

std::string wine_version() {
  std::string v;
  capture({"wine", "--version"}, 30, &v);
  std::string name;
  // The text becomes part of a folder name, so spaces, brackets and the newline are dropped:
  // "wine-X (Y)" gives "wine-XY".
  for (char c : v)
    if (isalnum((unsigned char)c) || c == '.' || c == '-') name += c;
  return name.empty() ? "wine" : name;
}

// A registry file of the prefix written to its end by its server.
bool whole_registry(const std::string& path) {
  std::string bytes = read_all(path);
  // The header test comes first and also makes sure that `bytes` is not empty when back() is
  // called.
  return bytes.rfind("WINE REGISTRY Version", 0) == 0 && bytes.back() == '\n';
}

// A prefix's folders that Wine links to the user's own (Desktop, Documents
// ... in the home folder) become folders of the prefix: a shortcut put on
// the desktop stays in the prefix, where the run sees it and removes it.
void unlink_home_folders(const std::string& prefix) {
  std::error_code ec;
  // The links are collected first and replaced afterwards, because the tree should not change
  // under the iterator. The iterator does not follow links to folders, so the user's home is not
  // walked.
  std::vector<fs::path> links;
  for (auto it = fs::recursive_directory_iterator(fs::path(prefix) / "drive_c" / "users", ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_symlink(ec)) links.push_back(it->path());
  for (const fs::path& link : links) {
    // Removes the link itself and leaves the folder it points to alone.
    fs::remove(link, ec);
    fs::create_directories(link, ec);
  }
}

}  // namespace

std::string try_cache_folder() {
  const char* xdg = getenv("XDG_CACHE_HOME");
  // A relative path is passed over, here and for HOME. The last resort carries the user's id so
  // that users do not share a folder in /tmp.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/orvex/try";
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/orvex/try";
  return "/tmp/orvex-try-" + std::to_string(getuid());
}

Sandbox::Sandbox(bool keep, std::function<void(const std::string&)> progress)
    : keep_(keep), progress_(std::move(progress)) {}

Sandbox::~Sandbox() { end(); }

// The display goes in as it is at the time of the call, so programs that open windows need
// start_display to have run before.
std::vector<std::string> Sandbox::env_for(const std::string& prefix,
                                          const std::string& home) const {
  std::vector<std::string> env = environment_without(WINE_VARIABLES);
  env.push_back("WINEPREFIX=" + prefix);
  env.push_back("WINEARCH=win32");
  env.push_back("WINEDEBUG=-all");
  // No Mono or Gecko installer can pop up, and shortcuts make no menu
  // entries on the host.
  env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d");
  env.push_back("DISPLAY=" + display_);
  env.push_back("HOME=" + home);
  return env;
}

std::vector<std::string> Sandbox::wine_env() const { return env_for(prefix_, run_dir_ + "/home"); }

pid_t Sandbox::spawn(Spawn what, std::string* error) {
  // Held over the test, the start and the insert, so that end cannot come in between and miss a
  // child that has just started.
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) return *error = "the run is ending", -1;
  pid_t pid = orvex::build::spawn(what, error);
  if (pid > 0) children_.insert(pid);
  return pid;
}

// To be called once a child has ended: its number may later go to another process, which end would
// otherwise stop.
void Sandbox::forget(pid_t pid) {
  std::lock_guard<std::mutex> lock(mutex_);
  children_.erase(pid);
}

// True means that the program ended in time, whatever its exit code, so callers have to look at
// `code` as well. `args` must not be empty, since the error names its first entry.
bool Sandbox::wine(const std::vector<std::string>& args, double seconds, int* code,
                   std::string* error) {
  Spawn s;
  s.argv = {"wine"};
  s.argv.insert(s.argv.end(), args.begin(), args.end());
  s.env = wine_env();
  s.stdout_fd = s.stderr_fd = log_fd_;
  pid_t pid = spawn(s, error);
  if (pid < 0) return false;
  bool ended = wait_exit(pid, seconds, code);
  if (!ended) {
    end_process(pid);
    *error = "wine " + args[0] + " did not end within " + std::to_string((int)seconds) + " s";
  }
  forget(pid);
  return ended;
}

bool Sandbox::start_display(std::string* error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return *error = "cannot make a pipe", false;
  Spawn s;
  // Xvfb picks a free display number itself and says which once it listens.
  s.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  s.env = environment_without({});
  // Xvfb is told to write its number to descriptor 3, so the pipe's write end has to arrive there
  // in the child.
  s.extra_fd = fds[1];
  s.stderr_fd = log_fd_;
  s.ends_with_us = true;
  // Goes past the member spawn, so the display is not among `children_`; end stops it by `xvfb_`,
  // after the programs that draw on it.
  xvfb_ = orvex::build::spawn(s, error);
  close(fds[1]);
  if (xvfb_ < 0) {
    close(fds[0]);
    return false;
  }
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Reads byte by byte up to the newline. "99\n" is then cut to "99" and the display becomes
  // ":99".
  while (number.find('\n') == std::string::npos) {
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                   deadline - std::chrono::steady_clock::now())
                   .count();
    pollfd p = {fds[0], POLLIN, 0};
    char c;
    if (left <= 0 || poll(&p, 1, left) <= 0 || read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  while (!number.empty() && !isdigit((unsigned char)number.back())) number.pop_back();
  if (number.empty())
    return *error = "Xvfb started no display (see " + run_dir_ + "/wine.log)", false;
  display_ = ":" + number;
  return true;
}

bool Sandbox::make_template(const std::string& path, std::string* error) {
  std::error_code ec;
  // The prefix is built under another name beside its final place and renamed when whole, so a
  // folder at `path` is a finished template and start can go by its existence.
  std::string partial = path + ".partial-" + std::to_string(getpid());
  std::string home = partial + "-home";
  fs::remove_all(partial, ec);
  fs::remove_all(home, ec);
  fs::create_directories(home, ec);
  std::vector<std::string> env = env_for(partial, home);
  auto run = [&](std::vector<std::string> argv, double seconds) {
    Spawn s;
    s.argv = std::move(argv);
    s.env = env;
    s.stdout_fd = s.stderr_fd = log_fd_;
    int code = 1;
    std::string why;
    return run_program(s, seconds, &code, &why) && code == 0;
  };
  // Each later step runs only if those before it worked, but the server is stopped in either case,
  // so that it does not stay behind after a failure.
  bool ok = run({"wine", "wineboot", "--init"}, BOOT_SECONDS);
  // No window manager runs on the display: unmanaged windows draw their own
  // frames, and hiding one does not wait for a manager to withdraw it.
  ok = ok && run({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d",
                  "N", "/f"},
                 SERVER_SECONDS);
  // Text files open with Notepad, as on Windows (Wine's prefix has no .txt
  // class): a shortcut to a read-me opens.
  ok =
      ok && run({"wine", "reg", "add", "HKCR\\.txt", "/ve", "/d", "txtfile", "/f"}, SERVER_SECONDS);
  // The registry reaches the disk when the server ends.
  run({"wineserver", "-k"}, SERVER_SECONDS);
  run({"wineserver", "-w"}, SERVER_SECONDS);
  // Waits at most 100 times 100 ms, ten seconds, for both files to be complete. The loop can also
  // end by its count, hence the same test once more below.
  for (int i = 0;
       ok && i < 100 &&
       !(whole_registry(partial + "/system.reg") && whole_registry(partial + "/user.reg"));
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ok = ok && whole_registry(partial + "/system.reg") && whole_registry(partial + "/user.reg");
  if (ok) unlink_home_folders(partial);
  if (ok) fs::rename(partial, path, ec);
  fs::remove_all(home, ec);
  if (!ok || ec) {
    fs::remove_all(partial, ec);
    *error = "Wine could not make a 32-bit prefix (see " + run_dir_ +
             "/wine.log with --keep); on Debian: dpkg --add-architecture i386 && apt-get update && "
             "apt-get install wine wine32 xvfb";
    return false;
  }
  return true;
}

bool Sandbox::copy_template(const std::string& from, std::string* error) {
  Spawn s;
  // The copy keeps links, modes and times, and shares the data blocks where the file system can.
  // `prefix_` must not exist yet, or cp would put the template inside it.
  s.argv = {"cp", "-a", "--reflink=auto", from, prefix_};
  s.env = environment_without({});
  s.stderr_fd = log_fd_;
  int code = 1;
  if (!run_program(s, 600, &code, error) || code != 0)
    return *error = "cannot copy the Wine prefix template " + from + " to " + prefix_, false;
  return true;
}

bool Sandbox::start_server(std::string* error) {
  Spawn s;
  // With -p the server stays when its last program ends, so the prefix keeps running between the
  // steps of a run.
  s.argv = {"wineserver", "-p"};
  s.env = wine_env();
  s.stdout_fd = s.stderr_fd = log_fd_;
  int code = 1;
  if (!run_program(s, SERVER_SECONDS, &code, error) || code != 0)
    return *error = "the prefix's wineserver did not start", false;
  // Set before wineboot runs, so that end stops the server even when that step fails.
  server_started_ = true;
  // The prefix's services, started now rather than by the first program.
  if (!wine({"wineboot"}, BOOT_SECONDS, &code, error) || code != 0)
    return *error = "Wine could not start the prefix (wineboot)", false;
  return true;
}

void Sandbox::clean_stale_runs() {
  std::error_code ec;
  for (auto it = fs::directory_iterator(cache_ + "/runs", ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string dir = it->path().string();
    // The marker that end writes for a kept prefix; such a folder stays until the user removes it.
    if (fs::exists(dir + "/kept", ec)) continue;
    // A run's folder is named by its owner: PID-STARTTIME-RANDOM.
    std::istringstream name(it->path().filename().string());
    std::string pid, started;
    std::getline(name, pid, '-');
    std::getline(name, started, '-');
    // The number alone is not enough, since a new process may have got it. In
    // "4711-88231-1a2b3c4d" process 4711 must also have started at 88231; for a process that is
    // gone start_time gives an empty string, which does not match.
    if (!pid.empty() && start_time((pid_t)atoi(pid.c_str())) == started) continue;
    // Its owner was killed outright: end what it left, then remove it.
    Spawn s;
    s.argv = {"wineserver", "-k"};
    s.env = env_for(dir + "/prefix", dir + "/home");
    int code;
    std::string why;
    run_program(s, SERVER_SECONDS, &code, &why);
    fs::remove_all(dir, ec);
  }
}

// On failure it returns at once and leaves what it has made so far (folder, log, display) to end,
// which copes with each stage.
bool Sandbox::start(std::string* error) {
  std::error_code ec;
  cache_ = try_cache_folder();
  fs::create_directories(cache_ + "/runs", ec);
  if (ec) return *error = "cannot make the cache folder " + cache_ + ": " + ec.message(), false;
  clean_stale_runs();
  std::mt19937_64 random(std::random_device{}());
  for (int tries = 0; tries < 10 && run_dir_.empty(); ++tries) {
    char name[96];
    snprintf(name, sizeof name, "%d-%s-%08llx", (int)getpid(), start_time(getpid()).c_str(),
             (unsigned long long)(random() & 0xFFFFFFFFu));
    std::string dir = cache_ + "/runs/" + name;
    // An existing folder is no error but gives false, so the loop tries another random name, ten
    // times at most.
    if (fs::create_directory(dir, ec) && !ec) run_dir_ = dir;
  }
  if (run_dir_.empty()) return *error = "cannot make a run folder in " + cache_ + "/runs", false;
  fs::create_directories(run_dir_ + "/home", ec);
  prefix_ = run_dir_ + "/prefix";
  log_fd_ = open((run_dir_ + "/wine.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd_ < 0) return *error = "cannot write " + run_dir_ + "/wine.log", false;

  // Comes before the template, because making that runs Wine programs, which take their display
  // from `display_`.
  if (!start_display(error)) return false;
  // The Wine version and the form number are part of the name, so a change of either leads to a
  // new template and not to the use of an old one.
  std::string templ = cache_ + "/template-" + wine_version() + "-" + std::to_string(TEMPLATE_FORM);
  // One run makes the template; the others wait for it.
  int lock = open((cache_ + "/template.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) return *error = "cannot lock " + cache_ + "/template.lock", false;
  // A signal can interrupt the wait for the lock, which is then simply taken up again.
  while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  // A template half made by a run that was killed meanwhile.
  for (auto it = fs::directory_iterator(cache_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (it->path().filename().string().find(".partial-") != std::string::npos)
      fs::remove_all(it->path(), ec);
  ec.clear();
  bool ok = true;
  // Looked at only with the lock held: another run may have finished the template while this one
  // waited.
  if (!fs::exists(templ, ec)) {
    progress_("making the Wine prefix template " + templ + " (once; about a minute)");
    ok = make_template(templ, error);
  }
  ok = ok && copy_template(templ, error);
  // Closing gives the lock back. O_CLOEXEC kept the descriptor out of the programs started
  // meanwhile, whose copies would have held the lock on.
  close(lock);
  if (!ok) return false;
  progress_("prefix " + prefix_ + ", display " + display_ + " (Xvfb " + std::to_string(xvfb_) +
            ")");
  return start_server(error);
}

void Sandbox::end() {
  // Held to the end of the cleanup, so a second caller waits and then finds `ended_` set. The
  // destructor can therefore follow an explicit call.
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) return;
  ended_ = true;
  for (pid_t pid : children_) end_process(pid);
  children_.clear();
  if (server_started_) {
    // Every program of the prefix ends with its server.
    for (const char* how : {"-k", "-w"}) {
      Spawn s;
      s.argv = {"wineserver", how};
      s.env = wine_env();
      int code;
      std::string why;
      // Uses run_program and not the member wine or spawn, which would wait for the mutex held
      // here.
      run_program(s, SERVER_SECONDS, &code, &why);
    }
  }
  if (xvfb_ > 0) end_process(xvfb_);
  xvfb_ = -1;
  if (log_fd_ >= 0) close(log_fd_);
  log_fd_ = -1;
  // Without a run folder start did not get far enough to leave anything on disk.
  if (run_dir_.empty()) return;
  std::error_code ec;
  if (keep_) {
    std::ofstream(run_dir_ + "/kept") << "kept by orvex-build try --keep\n";
    progress_("kept the prefix: WINEPREFIX=" + prefix_ + " (remove " + run_dir_ + " when done)");
  } else {
    fs::remove_all(run_dir_, ec);
  }
}

// Shared by the guard and its thread; `old` is the signal mask to put back at the end.
struct SignalGuard::State {
  sigset_t set, old;
  std::thread thread;
};

SignalGuard::SignalGuard(std::function<void(int)> on_signal) : state_(new State) {
  sigemptyset(&state_->set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&state_->set, s);
  // Threads inherit the mask, so the guard should be made before others start. A thread without
  // the block could receive the signal itself, and the process would die without the callback.
  pthread_sigmask(SIG_BLOCK, &state_->set, &state_->old);
  state_->thread = std::thread([this, on_signal] {
    int sig = 0;
    while (sigwait(&state_->set, &sig) != 0) {
    }
    if (sig == SIGUSR1) return;  // the guard goes
    // Runs on an ordinary thread and not in a signal handler, so the callback may take locks, wait
    // and delete files.
    on_signal(sig);
    // Ends as the signal would have ended it.
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    // The signal is still blocked in this thread; without this, raise would leave it pending and
    // the process would go on to the line below.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // Reached if the signal did not end the process; 128 plus its number is the shell's way to
    // report it, 143 for SIGTERM (15).
    _exit(128 + sig);
  });
}

SignalGuard::~SignalGuard() {
  // Wakes the thread out of sigwait. The join has to come before the delete, because the thread
  // reads `state_`, and the mask is put back for the calling thread, which should be the one that
  // made the guard.
  pthread_kill(state_->thread.native_handle(), SIGUSR1);
  state_->thread.join();
  pthread_sigmask(SIG_SETMASK, &state_->old, nullptr);
  delete state_;
}

}  // namespace orvex::build
