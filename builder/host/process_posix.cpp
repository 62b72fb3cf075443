#include <unistd.h>

#include <filesystem>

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

}  // namespace orvex::build::host
