// A conversation with orvex-uidriver.exe under Wine: one command at a
// time, each answered by one line, so that the caller decides each step
// from what the last one showed.
#pragma once
#include <sys/types.h>

#include <string>

#include "try/sandbox.h"

namespace orvex::build {

class DriverSession {
 public:
  DriverSession(Sandbox& sandbox, std::string driver)
      : sandbox_(sandbox), driver_(std::move(driver)) {}
  ~DriverSession() { close(); }
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // Starts the driver; false with the reason.
  bool open(std::string* error);
  // Sends one command (ANSI, one line); true with what follows "ok " in its
  // answer; false with the error line, or why no answer came within
  // `seconds`. After a false the driver has ended.
  bool send(const std::string& command, std::string* reply, double seconds = 120);
  // Ends the conversation: the driver ends the programs it started that
  // still run (it is ended itself when it does not end in time).
  void close();

 private:
  bool read_line(double seconds, std::string* line);

  Sandbox& sandbox_;
  std::string driver_;
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string pending_;
};

}  // namespace orvex::build
