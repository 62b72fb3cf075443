// Whether and how a build signs, and the signing of the uninstaller image.
#include <algorithm>
#include <cctype>

#include "assemble/passes.h"
#include "base/pe_header.h"
#include "host/files.h"
#include "host/process.h"

namespace orvex::build {

namespace {

// A file the signing reads: there, a regular file, readable.
bool readable_file(const std::string& path, const Where& where, const char* what,
                   Diagnostics& diag) {
  // Links are followed here, so a link to a regular file passes and a dangling one counts as
  // missing.
  host::Kind kind = host::target_kind(path);
  if (kind == host::Kind::missing) {
    diag.error(where, std::string("cannot read ") + what + " " + path + ": no such file");
    return false;
  }
  if (kind != host::Kind::file) {
    diag.error(where, std::string("cannot read ") + what + " " + path + ": not a regular file");
    return false;
  }
  // Opened only to learn whether it can be read; none of its content is used here.
  host::InputFile file;
  std::string error;
  if (!file.open(path, &error)) {
    diag.error(where, std::string("cannot read ") + what + " " + path + ": " + error);
    return false;
  }
  return true;
}

// Only the return value counts: the place and size of the certificate table are dropped. The
// header read is capped at PE_HEADER_READ_SIZE, or at the program's own size when that is smaller.
bool carries_certificate(const Bytes& program) {
  uint32_t offset = 0, length = 0;
  return pe_certificate_table(program.data(),
                              (uint32_t)std::min<size_t>(program.size(), PE_HEADER_READ_SIZE),
                              &offset, &length);
}

// Compares the last four characters without regard to case: "Unins.DAT" gives ".dat" and matches.
// A name shorter than four is taken whole, so it never matches.
bool chain_file_name(const std::string& name) {
  std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return tail == ".dat";
}

}  // namespace

// Each setting is chosen by itself, the command line before the project, so a certificate from
// --sign can go with the project's password file. The Where values follow the choice, so that an
// error points to the option or the project line it came from.
void plan_signing(Plan& plan, Diagnostics& diag) {
  const BuildOptions& o = plan.options;
  const SignSettings& project = plan.project.sign;
  const Where option{"--sign"};
  Signer& s = plan.signer;
  Where file_where = option, password_where{"--sign-password-file"};
  if (!o.sign.empty()) {
    s.certificate = o.sign;
  } else if (!project.file.path.empty()) {
    s.certificate = project.file.path;
    file_where = project.file.where;
  }
  if (!o.sign_password_file.empty()) {
    s.password_file = o.sign_password_file;
  } else if (!project.password_file.path.empty()) {
    s.password_file = project.password_file.path;
    password_where = project.password_file.where;
  }
  s.timestamp = !o.timestamp.empty() ? o.timestamp : project.timestamp;
  s.description = project.description;
  s.url = project.url;
  // Without a certificate the build does not sign. Only the command line's signing options are an
  // error then; a password file or timestamp in the project alone is accepted.
  if (s.certificate.empty()) {
    if (!o.sign_password_file.empty() || !o.timestamp.empty())
      diag.error(Where{!o.timestamp.empty() ? "--timestamp" : "--sign-password-file"},
                 "is an option of signing: give the certificate with --sign FILE.p12");
    return;
  }
  // Set before the checks, which do not stop at the first problem: one run reports all of them,
  // and the failure shows in diag.
  plan.signing = true;
  readable_file(s.certificate, file_where, "the certificate", diag);
  if (!s.password_file.empty())
    readable_file(s.password_file, password_where, "the password file", diag);
  s.tool = host::find_program("osslsigncode");
  if (s.tool.empty())
    diag.error(
        file_where,
        "cannot sign: osslsigncode is not on PATH (on Debian: apt-get install osslsigncode)");
  const Uninstaller& u = plan.project.uninstaller;
  if (u.enabled && chain_file_name(u.name))
    diag.error(u.name_where.line ? u.name_where : Where{"uninstaller.name"},
               "a signed uninstaller keeps its uninstall data in a .dat file of its name: "
               "give it another extension");
}

// Needs plan_signing to have run, as it uses the signer chosen there. The image in the plan is
// replaced in place.
void sign_uninstaller(Plan& plan, Diagnostics& diag) {
  if (!plan.signing || plan.uninstaller_image.empty()) return;
  if (carries_certificate(plan.uninstaller_image)) {
    diag.warning(Where{}, "the uninstaller " + plan.uninstaller_path +
                              " is signed already: it goes into the package as it is");
    return;
  }
  std::string error;
  if (!sign_image(plan.signer, &plan.uninstaller_image, &error))
    diag.error(Where{}, "cannot sign the uninstaller " + plan.uninstaller_path + ": " + error);
}

bool engine_unsigned(const Plan& plan, Diagnostics& diag) {
  if (!carries_certificate(plan.stub)) return true;
  diag.error(Where{}, "the engine " + plan.stub_path +
                          " carries a signature, which would not cover the package behind it: "
                          "give the unsigned engine and sign setup.exe with --sign");
  return false;
}

}  // namespace orvex::build
