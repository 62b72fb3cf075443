// The Authenticode signature of a PE file, read for inspect and verify: the
// certificate table the header names, the subject of the certificate that
// signed, and whether the file's digest is still the one signed. The
// signature's cryptography and the certificate chain are not checked here
// (osslsigncode verify does that); a file changed after signing is caught.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "writer/package_writer.h"

namespace orvex::build {

struct SignatureView {
  bool present = false;  // the header names a certificate table
  uint32_t offset = 0;   // the table's file offset and length
  uint32_t length = 0;
  std::string signer;            // the signing certificate's subject, "CN=..., O=..."
  std::string digest_algorithm;  // "sha256", "sha1", ... or the dotted OID
  bool digest_checked = false;   // the file's digest was computed (SHA-256 only)
  bool digest_matches = false;
  std::vector<std::string> problems;  // the signature is damaged or no longer fits the file
};

// Reads the signature of the PE file `file`; present is false for an
// unsigned file (or no PE file).
SignatureView read_signature(const writer::Bytes& file);

}  // namespace orvex::build
