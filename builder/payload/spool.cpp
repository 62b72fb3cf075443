/*
 * Passes each call on to the temporary file, which must be opened first. Open and append put what
 * failed before the reason; read and copy hand on the file's own.
 */
#include "payload/spool.h"

namespace orvex::build {

bool Spool::open(const std::string& folder, std::string* error) {
  std::string why;
  if (file_.open_in(folder, &why)) return true;
  *error = "cannot write a temporary file in " + folder + ": " + why;
  return false;
}

// The size() before an append is the offset at which its bytes can be read later.
bool Spool::append(const uint8_t* data, size_t size, std::string* error) {
  std::string why;
  if (file_.append(data, size, &why)) return true;
  *error = "cannot write the temporary data file: " + why;
  return false;
}

bool Spool::read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const {
  return file_.read(offset, out, size, error);
}

bool Spool::copy_to(host::OutputFile& out, uint64_t offset, uint64_t length,
                    std::string* error) const {
  return file_.copy_to(out, offset, length, error);
}

}  // namespace orvex::build
