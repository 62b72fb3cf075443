// What a shortcut (.lnk, the Shell Link format) starts: its target's path,
// its arguments and its working folder.
#pragma once
#include <string>

namespace orvex::build {

struct ShellLink {
  std::string target;     // "C:\...\program.exe" (UTF-8)
  std::string arguments;  // as the shortcut holds them
  std::string folder;     // the working folder; empty when none
};

// Reads the shortcut's bytes; false with the reason when they are no
// shortcut or name no target on a drive.
bool read_shell_link(const std::string& bytes, ShellLink* link, std::string* why);

}  // namespace orvex::build
