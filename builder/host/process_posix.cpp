/*
 * Answers questions about the builder's own Linux process and machine, and starts helper programs
 * with fork and execv. find_program yields a path with its folder in front, and run_program hands
 * args[0] to execv, which does no PATH search of its own, so a bare name has to go through
 * find_program first.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/process.h"

namespace orvex::build::host {

std::string own_program_path() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool progress_terminal() { return isatty(2); }

uint64_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? (uint64_t)pages * (uint64_t)page : 0;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;  // the current folder is never searched
    std::string candidate = folder + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// args must hold at least the program, or args.at(0) throws; output is appended to, not cleared.
bool run_program(const std::vector<std::string>& args, std::string* output, std::string* error) {
  error->clear();
  const std::string name = std::filesystem::path(args.at(0)).filename().string();
  int pipe_fds[2];
  // O_CLOEXEC closes both pipe ends in the child when execv succeeds; the copies dup2 makes on 1
  // and 2 do not carry the flag and stay open.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = "cannot start " + name + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    *error = "cannot start " + name + ": " + std::strerror(errno);
    return false;
  }
  // The parent has closed its write end, so read returns 0 once the child's copies are gone.
  // Reading comes before waitpid, since a child that fills the pipe would otherwise block and
  // never end.
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output->append(buffer, (size_t)n);
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit code and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orvex::build::host
