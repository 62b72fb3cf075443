/*
 * Runs the UI driver as a child process and talks to it through two pipes, a command out and an
 * answer line back. open() must succeed before send() can work, and each send() waits for its
 * answer before it returns, so commands never overlap. Bytes read past the end of a line stay in a
 * buffer for the next read. A lost, late or failed answer closes the session, after which send()
 * refuses at once.
 */
#include "try/driver_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace orvex::build {

bool DriverSession::open(std::string* error) {
  int in[2], out[2];
  // Close-on-exec keeps our ends out of the child; spawn() gives it copies of the other two as its
  // standard input and output.
  if (pipe2(in, O_CLOEXEC) != 0) return *error = "cannot make a pipe", false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return *error = "cannot make a pipe", false;
  }
  Spawn s;
  s.argv = {"wine", driver_, "-"};
  s.env = sandbox_.wine_env();
  s.stdin_fd = in[0];
  s.stdout_fd = out[1];
  s.stderr_fd = sandbox_.log_fd();
  // The driver's ends are closed here whether or not it started. If this process kept the write
  // end of the output pipe, read() would never report the end of the output.
  pid_ = sandbox_.spawn(s, error);
  ::close(in[0]);
  ::close(out[1]);
  if (pid_ < 0) {
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  to_ = in[1];
  from_ = out[0];
  return true;
}

// Looks in the buffer before it waits, since one read may have brought several lines. The time
// limit covers the whole line, however many pieces it arrives in.
bool DriverSession::read_line(double seconds, std::string* line) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      *line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                   deadline - std::chrono::steady_clock::now())
                   .count();
    pollfd p = {from_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(from_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, (size_t)n);
  }
}

bool DriverSession::send(const std::string& command, std::string* reply, double seconds) {
  if (to_ < 0) return *reply = "the UI driver has ended", false;
  // One command is one line of text.
  if (command.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
    return *reply = "a command holds a line end or a zero byte", false;
  std::string line = command + "\n";
  // write() may take just part of the line, so the rest is sent in further rounds.
  for (size_t done = 0; done < line.size();) {
    ssize_t n = write(to_, line.data() + done, line.size() - done);
    if (n <= 0) {
      close();
      return *reply = "the UI driver has ended", false;
    }
    done += (size_t)n;
  }
  // Console programs the driver starts may write to the same output: only
  // the driver's own lines count.
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // The time left is worked out anew for each line, so a stream of foreign output cannot stretch
    // the limit.
    double left =
        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !read_line(left, &answer)) {
      // The session cannot go on after a timeout: an answer that came late would be taken for the
      // answer to the next command.
      close();
      return *reply = "the UI driver gave no answer to \"" + command + "\"", false;
    }
    if (answer.rfind("ok ", 0) == 0 || answer.rfind("error ", 0) == 0) break;
  }
  if (answer.rfind("ok ", 0) == 0) {
    *reply = answer.substr(3);
    return true;
  }
  *reply = answer.rfind("error ", 0) == 0 ? answer.substr(6) : answer;
  close();
  return false;
}

void DriverSession::close() {
  // Closing the command pipe comes first, as it gives the driver the end of its input. It then has
  // 15 seconds to finish before its process group is ended. Resetting the fields makes a second
  // call, such as the destructor's, harmless.
  if (to_ >= 0) ::close(to_);
  to_ = -1;
  if (pid_ > 0) {
    int code;
    if (!wait_exit(pid_, 15, &code)) end_process(pid_);
    sandbox_.forget(pid_);
  }
  pid_ = -1;
  if (from_ >= 0) ::close(from_);
  from_ = -1;
}

}  // namespace orvex::build
