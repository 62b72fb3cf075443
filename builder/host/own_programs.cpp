/*
 * Turns a program's bare name into a path by trying places in a fixed order, where the first that
 * exists wins.
 */
#include "host/own_programs.h"

#include "host/files.h"
#include "host/paths.h"
#include "host/process.h"

namespace orvex::build::host {

std::string own_program(const char* name) {
  const std::string self = own_program_path();
  // Without the builder's own path there is no folder to start from.
  if (self.empty()) return name;
  const std::string dir = folder_of(self);
  for (const char* place : {"", "windows/", "../share/orvex/"}) {
    std::string candidate =
        from_path(to_path(join(dir, place + std::string(name))).lexically_normal());
    if (exists(candidate)) return candidate;
  }
  return join(dir, name);
}

}  // namespace orvex::build::host
