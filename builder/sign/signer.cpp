/*
 * Signs a program by running osslsigncode on files and taking over the result only when each step
 * has succeeded. Both entry points make a PrivateFolder, let run_signing() create the signed copy
 * in it, and then either rename that copy over the original or read it back into memory. The
 * folder's destructor clears up on every return path, so a failure leaves the caller's file or
 * image as it was.
 */
#include "sign/signer.h"

#include <sstream>
#include <vector>

#include "host/files.h"
#include "host/paths.h"
#include "host/process.h"
#include "payload/store.h"

namespace orvex::build {

namespace {

// A folder of its own for the files osslsigncode reads and writes (it
// creates its output by name), removed with everything in it.
class PrivateFolder {
 public:
  // The constructor cannot return a result, so callers must test path() for empty before using the
  // folder.
  PrivateFolder(const std::string& parent, std::string* error) {
    host::make_private_folder(parent, ".orvex-sign-", &path_, error);
  }
  ~PrivateFolder() {
    if (!path_.empty()) host::remove_tree(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What osslsigncode said, on one line, without its closing word.
std::string said(const std::string& output) {
  // Joins the remaining lines with "; ": the lines "A", "Failed", "B" become "A; B".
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
  // Optional settings add their switch only when set, since an empty argument after a switch would
  // still be passed as its value.
  if (!s.password_file.empty()) args.insert(args.end(), {"-readpass", s.password_file});
  if (!s.description.empty()) args.insert(args.end(), {"-n", s.description});
  if (!s.url.empty()) args.insert(args.end(), {"-i", s.url});
  if (!s.timestamp.empty()) args.insert(args.end(), {"-ts", s.timestamp});
  args.insert(args.end(), {"-in", in, "-out", out});
  std::string output;
  if (host::run_program(args, &output, error)) return true;
  // A message already in `error` is kept; the tool's own output is used only when there is none.
  if (!error->empty()) return false;
  std::string reason = said(output);
  *error = "osslsigncode could not sign it with " + s.certificate + ": " + reason;
  // The certificate file is the likely culprit here, so the hint depends on whether a password
  // file was given.
  if (reason.find("PKCS#12") != std::string::npos)
    *error += s.password_file.empty()
                  ? " (a certificate with a password needs --sign-password-file or "
                    "[sign] password_file)"
                  : " (the password in " + s.password_file +
                        " is not the certificate's, or the file is no PKCS#12 file)";
  return false;
}

// The && chain stops at the first step that fails, so `why` tells the reason for that step.
bool write_new_file(const std::string& path, const writer::Bytes& bytes, std::string* error) {
  host::OutputFile out;
  std::string why;
  if (out.create_new(path, &why) && out.write(bytes.data(), bytes.size(), &why) &&
      out.finish(false, &why))
    return true;
  *error = "cannot write " + path + ": " + why;
  return false;
}

}  // namespace

bool sign_file(const Signer& signer, const std::string& path, std::string* error) {
  std::string parent = host::folder_of(path), why;
  // The folder is made beside the target, not in the temporary folder, so that the rename below
  // stays within one file system. A bare file name has no parent part, hence ".".
  PrivateFolder folder(parent.empty() ? "." : parent, &why);
  if (folder.path().empty()) {
    *error = "cannot make a folder beside " + path + " to sign it: " + why;
    return false;
  }
  std::string out = host::join(folder.path(), "signed.exe");
  if (!run_signing(signer, path, out, error)) return false;
  // The signed copy is synced before the rename; otherwise a crash could leave the name pointing
  // at data that never reached the disk.
  if (!host::sync_file(out, &why) || !host::rename_file(out, path, &why)) {
    *error = "cannot replace " + path + " by its signed copy: " + why;
    return false;
  }
  return true;
}

// osslsigncode works on files, so the image makes a round trip through the temporary folder.
// `image` is assigned only after the signed file has been read back within PROGRAM_FILE_LIMIT.
bool sign_image(const Signer& signer, writer::Bytes* image, std::string* error) {
  std::string why;
  PrivateFolder folder(host::temp_folder(), &why);
  if (folder.path().empty()) {
    *error = "cannot make a temporary folder to sign in: " + why;
    return false;
  }
  std::string in = host::join(folder.path(), "unsigned.exe");
  std::string out = host::join(folder.path(), "signed.exe");
  writer::Bytes signed_image;
  if (!write_new_file(in, *image, error) || !run_signing(signer, in, out, error) ||
      !read_whole_file(out, PROGRAM_FILE_LIMIT, &signed_image, error))
    return false;
  *image = std::move(signed_image);
  return true;
}

}  // namespace orvex::build
