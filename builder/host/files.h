// The host's files, named by UTF-8 paths on every host. What the builder
// reads, writes and walks goes through here, with one meaning on Linux and
// on Windows: links are told apart and never written through, a partial
// output is always created new, and long paths work on Windows too.
// Reasons for failures are texts of the system's own messages.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace orvex::build::host {

// What a name is. `link`: a symbolic link (on Windows also a junction);
// the other kinds are told through links where a call says so.
enum class Kind {
  missing,
  file,
  folder,
  link,
  fifo,
  socket,
  character_device,
  block_device,
  other
};

// The name itself: a link is a link.
Kind kind_of(const std::string& path);
// What the name leads to through its links (missing for a dangling one).
Kind target_kind(const std::string& path);
// "a FIFO (named pipe)", for messages.
std::string kind_name(Kind kind);

inline bool is_folder(const std::string& path) { return target_kind(path) == Kind::folder; }
inline bool exists(const std::string& path) { return target_kind(path) != Kind::missing; }
// The size of what `path` leads to; false when it cannot be told.
bool file_size(const std::string& path, uint64_t* size);

// The absolute path with every link resolved; false when it does not exist.
bool canonical(const std::string& path, std::string* out);
// canonical for the longest part that exists, the rest joined lexically.
std::string weakly_canonical(const std::string& path);
// Against the current folder, lexically.
std::string absolute(const std::string& path);

// Makes one folder; false with a reason.
bool make_folder(const std::string& path, std::string* error);
// Makes a folder and those above it that are missing.
bool make_folders(const std::string& path);
bool remove_file(const std::string& path, std::string* error);
// Renames a file onto `to`, replacing a file there.
bool rename_file(const std::string& from, const std::string& to, std::string* error);
// Clears the place of a partial file: true when nothing is there or a
// regular file left by a stopped run was removed; anything else there (a
// link above all) is not ours to remove or write through.
bool clear_leftover(const std::string& path, std::string* error);

// A new folder of this process alone below `parent` (named from `prefix`
// and a unique part, readable by its owner only where the host has modes);
// false with a reason.
bool make_private_folder(const std::string& parent, const std::string& prefix, std::string* path,
                         std::string* error);
// Removes a folder and everything below it (never through a link).
void remove_tree(const std::string& path);
// Writes what the system holds of the file to the disk; false with a reason.
bool sync_file(const std::string& path, std::string* error);
// The system's folder for temporary files.
std::string temp_folder();

// Every name below `folder`, at every depth but never through a link or
// into a folder it cannot read, relative to it and '/'-separated, in no
// particular order, with its kind (a link is a link).
void walk(const std::string& folder, const std::function<void(const std::string&, Kind)>& visit);

// A name stored in a package as this host names files: on Windows read in
// the system's ANSI code page, as the engine there creates it; elsewhere
// its bytes as they are.
std::string host_name(const std::string& package_name);

// A regular file open for reading at any offset; from any thread.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // Opens without waiting for a writer (a FIFO is refused at once): false,
  // with "not a regular file" for anything but one.
  bool open(const std::string& path, std::string* error);
  uint64_t size() const { return size_; }
  int64_t mtime_filetime() const { return mtime_; }  // 100 ns units since 1601, UTC
  // Reads up to `size` bytes at `offset`: the count (short only at the
  // end), or -1 with a reason.
  int64_t read_at(uint8_t* out, size_t size, uint64_t offset, std::string* error) const;

 private:
  intptr_t handle_ = -1;
  uint64_t size_ = 0;
  int64_t mtime_ = 0;
};

// A file being written.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Creates `path` new: nothing may be at the name, a link least of all.
  bool create_new(const std::string& path, std::string* error);
  bool write(const uint8_t* data, size_t size, std::string* error);
  // Closes, after flushing to the disk when `flush`; false with a reason.
  bool finish(bool flush, std::string* error);

 private:
  friend class TempFile;
  intptr_t handle_ = -1;
};

// A file without a lasting name in a folder, gone however the process
// ends; appended to, read at any offset and copied out.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  bool open_in(const std::string& folder, std::string* error);
  bool append(const uint8_t* data, size_t size, std::string* error);
  uint64_t size() const { return size_; }
  // Reads exactly `size` bytes at `offset`; false with a reason.
  bool read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const;
  // Appends `length` bytes from `offset` to `out`.
  bool copy_to(OutputFile& out, uint64_t offset, uint64_t length, std::string* error) const;

 private:
  intptr_t handle_ = -1;
  uint64_t size_ = 0;
};

}  // namespace orvex::build::host
