// Running orvex-uidriver.exe from a test: its commands as arguments, its
// output lines and exit code.
#pragma once
#include <string>
#include <vector>

// Windows path of the driver.
std::string driver();

// One argument of a command line, as the C runtime splits it again.
std::string quote_argument(const std::string& argument);

std::vector<std::string> split_lines(const std::string& text);

struct DriverRun {
  int code;
  std::string output;
  std::vector<std::string> lines;
};

// Runs the driver with `commands`, one argument each.
DriverRun drive(const std::vector<std::string>& commands);
