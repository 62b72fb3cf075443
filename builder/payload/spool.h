// The data area while it is being made: a temporary file without a name in
// the output's folder (gone however the build ends), written in order as
// entries are compressed, then copied into setup.exe and the volume files
// once the package before it is known.
#pragma once
#include <cstdint>
#include <string>

#include "writer/package_writer.h"

namespace orvex::build {

class Spool {
 public:
  Spool() = default;
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Opens the spool in `folder`; false with a reason.
  bool open(const std::string& folder, std::string* error);
  // Appends; false with a reason.
  bool append(const uint8_t* data, size_t size, std::string* error);
  uint64_t size() const { return size_; }
  // Reads `size` bytes at `offset` into `out`; false with a reason.
  bool read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const;
  // Copies `length` bytes from `offset` to the end of the file `out_fd`.
  bool copy_to(int out_fd, uint64_t offset, uint64_t length, std::string* error) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace orvex::build
