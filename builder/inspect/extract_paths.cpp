#include "inspect/extract_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orvex/items.h"

namespace orvex::build {

namespace {

// One path component from the package: never "", ".", ".." or anything that
// could name another place.
bool safe_component(const std::string& c) {
  if (c.empty() || c == "." || c == "..") return false;
  for (unsigned char ch : c)
    if (ch < 32 || ch == ':' || ch == '/' || ch == '\\') return false;
  return true;
}

}  // namespace

bool split_safe(const std::string& path, std::vector<std::string>* parts) {
  parts->clear();
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      parts->push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts->push_back(cur);
  for (const std::string& p : *parts)
    if (!safe_component(p)) return false;
  return true;
}

Placed make_folders(const std::string& dir, const std::vector<std::string>& parts, size_t count,
                    std::string* at, std::string* error) {
  std::string p = dir;
  for (size_t i = 0; i < count; ++i) {
    p += "/" + parts[i];
    struct stat st;
    if (lstat(p.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
        *error = p + " exists and is not a folder";
        return Placed::in_the_way;
      }
      continue;
    }
    if (mkdir(p.c_str(), 0777) != 0) {
      *error = "cannot create " + p + ": " + std::strerror(errno);
      return Placed::write_failed;
    }
  }
  *at = p;
  return Placed::ok;
}

bool write_new_file(const std::string& path, const writer::Bytes& a, const writer::Bytes& b,
                    std::string* error) {
  std::string temp = path + ".orvex-partial";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  int failure = 0;  // errno of the first failure
  for (const writer::Bytes* part : {&a, &b}) {
    size_t done = 0;
    while (!failure && done < part->size()) {
      ssize_t n = ::write(fd, part->data() + done, part->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        failure = errno;
      else if (n == 0)
        failure = ENOSPC;
      else
        done += (size_t)n;
    }
  }
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    *error = "cannot write " + path + ": " + std::strerror(failure);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::string kind_folder(uint32_t kind, const std::string& custom) {
  switch (kind) {
    case DEST_INSTALL_DIR:
      return "";
    case DEST_WINDOWS:
      return "#Windows#";
    case DEST_SHARED:
      return "#System#";
    case DEST_FONTS:
      return "#Fonts#";
    case DEST_DESKTOP:
      return "#Desktop#";
    case DEST_DOCUMENTS:
      return "#MyDocuments#";
    case DEST_APPDATA:
      return "#AppData#";
    case DEST_CUSTOM: {
      // The custom folder is a Windows path: keep it as one flat name.
      std::string s = "#Custom#_";
      for (char c : custom)
        s += (c == '\\' || c == '/' || c == ':' || (unsigned char)c < 32) ? '_' : c;
      return s == "#Custom#_" ? "#Custom#" : s;
    }
  }
  return "";
}

}  // namespace orvex::build
