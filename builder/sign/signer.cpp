#include "sign/signer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "payload/store.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// A folder of its own for the files osslsigncode reads and writes (it
// creates its output by name), removed with everything in it.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& parent) {
    std::string pattern = parent + "/.orvex-sign-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (::mkdtemp(name.data())) path_ = name.data();
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs the tool with `args`, its output (both streams) into `output`;
// true when it ended with 0.
bool run_tool(const std::vector<std::string>& args, std::string* output, std::string* error) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot start osslsigncode: ") + std::strerror(errno);
    return false;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    *error = std::string("cannot start osslsigncode: ") + std::strerror(errno);
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output->append(buffer, (size_t)n);
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What osslsigncode said, on one line, without its closing word.
std::string said(const std::string& output) {
  std::istringstream in(output);
  std::string line, all;
  while (std::getline(in, line)) {
    // OpenSSL's own error stack ("40A0B7...:error:...") repeats the line before it.
    if (line.empty() || line == "Failed" || line == "Succeeded" ||
        line.find(":error:") != std::string::npos)
      continue;
    all += (all.empty() ? "" : "; ") + line;
  }
  return all.empty() ? "no reason given" : all;
}

// osslsigncode signs `in` into the new file `out`.
bool run_signing(const Signer& s, const std::string& in, const std::string& out,
                 std::string* error) {
  std::vector<std::string> args = {s.tool, "sign", "-pkcs12", s.certificate, "-h", "sha256"};
  if (!s.password_file.empty()) args.insert(args.end(), {"-readpass", s.password_file});
  if (!s.description.empty()) args.insert(args.end(), {"-n", s.description});
  if (!s.url.empty()) args.insert(args.end(), {"-i", s.url});
  if (!s.timestamp.empty()) args.insert(args.end(), {"-ts", s.timestamp});
  args.insert(args.end(), {"-in", in, "-out", out});
  std::string output;
  if (run_tool(args, &output, error)) return true;
  if (!error->empty()) return false;
  std::string reason = said(output);
  *error = "osslsigncode could not sign it with " + s.certificate + ": " + reason;
  if (reason.find("PKCS#12") != std::string::npos)
    *error += s.password_file.empty()
                  ? " (a certificate with a password needs --sign-password-file or "
                    "[sign] password_file)"
                  : " (the password in " + s.password_file +
                        " is not the certificate's, or the file is no PKCS#12 file)";
  return false;
}

bool write_new_file(const std::string& path, const writer::Bytes& bytes, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  for (size_t at = 0; ok && at < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += (size_t)n;
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) *error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;  // the current folder is never searched
    std::string candidate = folder + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

bool sign_file(const Signer& signer, const std::string& path, std::string* error) {
  fs::path parent = fs::path(path).parent_path();
  PrivateFolder folder(parent.empty() ? "." : parent.string());
  if (folder.path().empty()) {
    *error = "cannot make a folder beside " + path + " to sign it: " + std::strerror(errno);
    return false;
  }
  std::string out = folder.path() + "/signed.exe";
  if (!run_signing(signer, path, out, error)) return false;
  int fd = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
  bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced || std::rename(out.c_str(), path.c_str()) != 0) {
    *error = "cannot replace " + path + " by its signed copy: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool sign_image(const Signer& signer, writer::Bytes* image, std::string* error) {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  PrivateFolder folder(ec ? "/tmp" : temp.string());
  if (folder.path().empty()) {
    *error = std::string("cannot make a temporary folder to sign in: ") + std::strerror(errno);
    return false;
  }
  std::string in = folder.path() + "/unsigned.exe", out = folder.path() + "/signed.exe";
  writer::Bytes signed_image;
  if (!write_new_file(in, *image, error) || !run_signing(signer, in, out, error) ||
      !read_whole_file(out, PROGRAM_FILE_LIMIT, &signed_image, error))
    return false;
  *image = std::move(signed_image);
  return true;
}

}  // namespace orvex::build
