// What the host's files have alike on every host.
#include "host/files.h"

namespace orvex::build::host {

// Regular files, links and missing names have no text of their own and get "something else".
std::string kind_name(Kind kind) {
  switch (kind) {
    case Kind::fifo:
      return "a FIFO (named pipe)";
    case Kind::socket:
      return "a socket";
    case Kind::character_device:
      return "a character device";
    case Kind::block_device:
      return "a block device";
    case Kind::folder:
      return "a folder";
    default:
      return "something else";
  }
}

// Looks at the name itself, so a link is refused even when it leads to a regular file. If removing
// a file fails, remove_file's reason stands, as neither message below applies.
bool clear_leftover(const std::string& path, std::string* error) {
  Kind kind = kind_of(path);
  if (kind == Kind::missing) return true;
  if (kind == Kind::file && remove_file(path, error)) return true;
  if (kind == Kind::link) *error = "a symbolic link is in its place (remove it)";
  if (kind != Kind::file && kind != Kind::link)
    *error = "something that is not a file is in its place (remove it)";
  return false;
}

}  // namespace orvex::build::host
