// The data area while it is being made: a temporary file without a name in
// the output's folder (gone however the build ends), written in order as
// entries are compressed, then copied into setup.exe and the volume files
// once the package before it is known.
#pragma once
#include <cstdint>
#include <string>

#include "host/files.h"

namespace orvex::build {

class Spool {
 public:
  // Opens the spool in `folder`; false with a reason.
  bool open(const std::string& folder, std::string* error);
  // Appends; false with a reason.
  bool append(const uint8_t* data, size_t size, std::string* error);
  uint64_t size() const { return file_.size(); }
  // Reads `size` bytes at `offset` into `out`; false with a reason.
  bool read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const;
  // Copies `length` bytes from `offset` to the end of `out`.
  bool copy_to(host::OutputFile& out, uint64_t offset, uint64_t length, std::string* error) const;

 private:
  host::TempFile file_;
};

}  // namespace orvex::build
