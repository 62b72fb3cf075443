// Authenticode signatures by osslsigncode, found on PATH. The certificate's
// password reaches it only through the file it reads (-readpass), never on
// a command line, and nothing it prints is the password.
#pragma once
#include <string>

#include "writer/package_writer.h"

namespace orvex::build {

struct Signer {
  std::string tool;           // the osslsigncode to run (host::find_program)
  std::string certificate;    // PKCS#12: the certificate and its key
  std::string password_file;  // empty: the PKCS#12 file has no password
  std::string timestamp;      // RFC 3161 time-stamp server, empty: none
  std::string description;    // -n: what Windows shows as the program's name
  std::string url;            // -i: the publisher's page
};

// Signs the PE file at `path`: the signed file replaces it only once
// osslsigncode has written it whole. False with the reason.
bool sign_file(const Signer& signer, const std::string& path, std::string* error);

// Signs a program image held in memory.
bool sign_image(const Signer& signer, writer::Bytes* image, std::string* error);

}  // namespace orvex::build
