// The host's files on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/files.h"

namespace fs = std::filesystem;

namespace orvex::build::host {

namespace {

// Kind::link can only come from a mode that lstat gave; stat has already followed the link, so
// target_kind never gets it here.
Kind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::file;
  if (S_ISDIR(mode)) return Kind::folder;
  if (S_ISLNK(mode)) return Kind::link;
  if (S_ISFIFO(mode)) return Kind::fifo;
  if (S_ISSOCK(mode)) return Kind::socket;
  if (S_ISCHR(mode)) return Kind::character_device;
  if (S_ISBLK(mode)) return Kind::block_device;
  return Kind::other;
}

// A type of none is what a failed status query leaves, so walk reports an entry it could not
// examine as missing.
Kind kind_of_type(fs::file_type type) {
  switch (type) {
    case fs::file_type::not_found:
    case fs::file_type::none:
      return Kind::missing;
    case fs::file_type::regular:
      return Kind::file;
    case fs::file_type::directory:
      return Kind::folder;
    case fs::file_type::symlink:
      return Kind::link;
    case fs::file_type::fifo:
      return Kind::fifo;
    case fs::file_type::socket:
      return Kind::socket;
    case fs::file_type::character:
      return Kind::character_device;
    case fs::file_type::block:
      return Kind::block_device;
    default:
      return Kind::other;
  }
}

std::string reason(int error) { return std::strerror(error); }

int fd_of(intptr_t handle) { return (int)handle; }

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. A return of
// 0 sets no errno, hence the EIO. A size of 0 succeeds without a call.
bool write_all(int fd, const uint8_t* data, size_t size, std::string* error) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = reason(n < 0 ? errno : EIO);
      return false;
    }
    data += n;
    size -= (size_t)n;
  }
  return true;
}

// Reads exactly `size` bytes at `offset`, or fails (a short file is EIO).
bool read_exactly(int fd, uint8_t* out, size_t size, uint64_t offset, std::string* error) {
  while (size > 0) {
    // pread leaves the descriptor's position alone. TempFile::append relies on that: it writes at
    // the position, which must still be the end after reads in between.
    ssize_t n = ::pread(fd, out, size, (off_t)offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = reason(n < 0 ? errno : EIO);
      return false;
    }
    out += n;
    size -= (size_t)n;
    offset += (uint64_t)n;
  }
  return true;
}

}  // namespace

// Looks at the name itself: a link whose target is gone is a link here but missing in target_kind.
// Any lstat failure, a denied search included, also counts as missing.
Kind kind_of(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? kind_of_mode(st.st_mode) : Kind::missing;
}

Kind target_kind(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? kind_of_mode(st.st_mode) : Kind::missing;
}

// Follows links, and leaves `size` untouched when the target is no regular file.
bool file_size(const std::string& path, uint64_t* size) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = (uint64_t)st.st_size;
  return true;
}

bool canonical(const std::string& path, std::string* out) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  if (ec) return false;
  *out = p.string();
  return true;
}

// If resolving fails, the path is only made absolute and its dots folded as text, so a `..` after
// a link is not resolved through that link.
std::string weakly_canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(path, ec);
  return (ec ? fs::absolute(path, ec).lexically_normal() : p).string();
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  return fs::absolute(path, ec).string();
}

bool make_folder(const std::string& path, std::string* error) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  *error = reason(errno);
  return false;
}

bool make_folders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The final check decides, not the error code: a folder that was already there, or that another
  // process made meanwhile, is a success.
  return is_folder(path);
}

bool remove_file(const std::string& path, std::string* error) {
  if (::unlink(path.c_str()) == 0) return true;
  *error = reason(errno);
  return false;
}

// An existing file at `to` is replaced in one step. Both names must be on the same file system, or
// rename fails with EXDEV.
bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  *error = reason(errno);
  return false;
}

bool make_private_folder(const std::string& parent, const std::string& prefix, std::string* path,
                         std::string* error) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable copy that ends in a zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!::mkdtemp(name.data())) {  // mode 0700
    *error = reason(errno);
    return false;
  }
  *path = name.data();
  return true;
}

void remove_tree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

bool sync_file(const std::string& path, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  bool ok = fd >= 0 && ::fsync(fd) == 0;
  // Taken before close, which could change errno. It covers a failed open, such as a link refused
  // by O_NOFOLLOW, as well as a failed fsync.
  if (!ok) *error = reason(errno);
  if (fd >= 0) ::close(fd);
  return ok;
}

std::string temp_folder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : temp.string();
}

// A folder is visited before what it holds. An error while advancing ends the walk without a
// report, so the visitor may have seen only part of the tree.
void walk(const std::string& folder, const std::function<void(const std::string&, Kind)>& visit) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec),
      end;
  // The iterator's paths continue the folder's: what follows it is the
  // path below, without taking each path apart.
  const std::string& base = folder;
  // For "/a/b" this is 4 + 1 = 5, which turns "/a/b/c/d" into "c/d"; "/a/" already ends in its
  // slash, so 3 is enough.
  const size_t skip = base.size() + (base.empty() || base.back() == '/' ? 0 : 1);
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code se;
    // The listing's own type: no call for most entries.
    Kind kind = kind_of_type(e.symlink_status(se).type());
    if (kind == Kind::link) it.disable_recursion_pending();
    visit(e.path().native().substr(skip), kind);
  }
}

// A POSIX file name is plain bytes, so the name is used unchanged, where the Windows side converts
// it from the ANSI code page.
std::string host_name(const std::string& package_name) { return package_name; }

InputFile::~InputFile() {
  if (handle_ >= 0) ::close(fd_of(handle_));
}

bool InputFile::open(const std::string& path, std::string* error) {
  // Not blocking: opening a FIFO returns at once, to be refused as no
  // regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = reason(errno);
    return false;
  }
  // Stored before the checks, so the destructor closes the descriptor even when the file is
  // refused.
  handle_ = fd;
  struct stat st;
  // Asking the descriptor rather than the path means that the kind, size and time belong to the
  // very file read_at will read, even if the name is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  size_ = (uint64_t)st.st_size;
  // Unix seconds to FILETIME: 100 ns ticks since 1601-01-01.
  mtime_ = ((int64_t)st.st_mtim.tv_sec + 11644473600ll) * 10000000ll + st.st_mtim.tv_nsec / 100;
  return true;
}

// Reaching the end is no failure here, unlike in read_exactly: 10 bytes asked at offset 95 of a
// 100-byte file return 5. Only an error gives -1.
int64_t InputFile::read_at(uint8_t* out, size_t size, uint64_t offset, std::string* error) const {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd_of(handle_), out + got, size - got, (off_t)(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = reason(errno);
      return -1;
    }
    if (n == 0) break;
    got += (size_t)n;
  }
  return (int64_t)got;
}

OutputFile::~OutputFile() {
  if (handle_ >= 0) ::close(fd_of(handle_));
}

bool OutputFile::create_new(const std::string& path, std::string* error) {
  // O_EXCL makes the call fail if anything has the name, even a dangling link. The process's umask
  // narrows the 0666.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = reason(errno);
    return false;
  }
  handle_ = fd;
  return true;
}

bool OutputFile::write(const uint8_t* data, size_t size, std::string* error) {
  return write_all(fd_of(handle_), data, size, error);
}

bool OutputFile::finish(bool flush, std::string* error) {
  int fd = fd_of(handle_);
  // Cleared first, so the destructor cannot close the same number again after the system has given
  // it to another file.
  handle_ = -1;
  bool ok = !flush || fsync(fd) == 0;
  if (!ok) *error = reason(errno);
  // close can be the first to report a failed write, so its result counts too, but an earlier
  // fsync error is kept.
  if (::close(fd) != 0 && ok) {
    *error = reason(errno);
    ok = false;
  }
  return ok;
}

TempFile::~TempFile() {
  if (handle_ >= 0) ::close(fd_of(handle_));
}

bool TempFile::open_in(const std::string& folder, std::string* error) {
  // The file has no name in the folder, so its space is freed once the descriptor closes, however
  // the process ends.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without unnamed files: a named one, removed at once.
    std::string name = folder + "/.orvex-data-XXXXXX";
    // mkostemp puts the chosen name into `name`, which unlink then needs. The data stays reachable
    // through the descriptor.
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) {
    *error = reason(errno);
    return false;
  }
  handle_ = fd;
  return true;
}

bool TempFile::append(const uint8_t* data, size_t size, std::string* error) {
  if (!write_all(fd_of(handle_), data, size, error)) return false;
  size_ += size;
  return true;
}

bool TempFile::read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const {
  return read_exactly(fd_of(handle_), out, size, offset, error);
}

// The kernel copies first, and the buffer loop takes whatever remains. Output goes to `out` at its
// current position, which both ways advance, so the two parts join without a gap.
bool TempFile::copy_to(OutputFile& out, uint64_t offset, uint64_t length,
                       std::string* error) const {
  const int in = fd_of(handle_), to = fd_of(out.handle_);
  // The kernel moves this offset by what it copied and leaves the source's own position alone, so
  // the fallback resumes at the right byte.
  loff_t from = (loff_t)offset;
  while (length > 0) {
    ssize_t n =
        copy_file_range(in, &from, to, nullptr, (size_t)std::min<uint64_t>(length, 1u << 30), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      break;  // the kernel cannot copy between these files: through user space
    // A count of 0 with length left means the source ended too early.
    if (n <= 0) {
      *error = reason(n < 0 ? errno : EIO);
      return false;
    }
    length -= (uint64_t)n;
  }
  // At most 1 MiB: 2.5 MiB left goes in pieces of 1, 1 and 0.5. When the kernel copied everything,
  // the buffer is empty and the loop does not run.
  std::vector<uint8_t> buffer(std::min<uint64_t>(length, 1u << 20));
  while (length > 0) {
    size_t want = (size_t)std::min<uint64_t>(buffer.size(), length);
    if (!read_exactly(in, buffer.data(), want, (uint64_t)from, error) ||
        !write_all(to, buffer.data(), want, error))
      return false;
    from += (loff_t)want;
    length -= want;
  }
  return true;
}

}  // namespace orvex::build::host
