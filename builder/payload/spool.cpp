#include "payload/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvex::build {

namespace {

bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= (size_t)n;
  }
  return true;
}

// Copies through user space where the kernel cannot copy between the files.
bool copy_plainly(int in, uint64_t offset, int out, uint64_t length) {
  writer::Bytes buffer(1u << 20);
  while (length > 0) {
    size_t want = (size_t)std::min<uint64_t>(buffer.size(), length);
    ssize_t n = ::pread(in, buffer.data(), want, (off_t)offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !write_all(out, buffer.data(), (size_t)n)) return false;
    offset += (uint64_t)n;
    length -= (uint64_t)n;
  }
  return true;
}

}  // namespace

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

bool Spool::open(const std::string& folder, std::string* error) {
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // File systems without unnamed files: a named one, removed at once.
    std::string name = folder + "/.orvex-data-XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) ::unlink(name.c_str());
  }
  if (fd_ < 0) *error = "cannot write a temporary file in " + folder + ": " + std::strerror(errno);
  return fd_ >= 0;
}

bool Spool::append(const uint8_t* data, size_t size, std::string* error) {
  if (!write_all(fd_, data, size)) {
    *error = std::string("cannot write the temporary data file: ") + std::strerror(errno);
    return false;
  }
  size_ += size;
  return true;
}

bool Spool::read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const {
  while (size > 0) {
    ssize_t n = ::pread(fd_, out, size, (off_t)offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    out += n;
    size -= (size_t)n;
    offset += (uint64_t)n;
  }
  return true;
}

bool Spool::copy_to(int out_fd, uint64_t offset, uint64_t length, std::string* error) const {
  loff_t from = (loff_t)offset;
  while (length > 0) {
    ssize_t n = copy_file_range(fd_, &from, out_fd, nullptr,
                                (size_t)std::min<uint64_t>(length, 1u << 30), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      if (copy_plainly(fd_, (uint64_t)from, out_fd, length)) return true;
    }
    if (n <= 0) {
      *error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    length -= (uint64_t)n;
  }
  return true;
}

}  // namespace orvex::build
