/*
 * Finds the certificate table of a PE file, walks the DER of its PKCS#7 signature and compares the
 * digest stored there with one computed over the file. read_signature drives the rest: it bounds
 * the table, has read_signed_data fetch the signed digest and the signer's name, then calls
 * image_digest when the algorithm is SHA-256. The DER helpers consume a cursor from the front, so
 * elements must be asked for in the order the format stores them. What fails along the way becomes
 * text in the result's problems.
 */
#include "inspect/signature.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "base/pe_header.h"
#include "base/sha256.h"

namespace orvex::build {

namespace {

// DER, as far as a PKCS#7 signature needs it: one-byte tags, definite
// lengths. Every element is bounded by the one it lies in.
struct Der {
  // Points into the file's bytes and owns nothing, so the file must outlive it.
  const uint8_t* p = nullptr;
  size_t n = 0;
};

constexpr uint8_t SEQUENCE = 0x30, SET = 0x31, OID = 0x06, INTEGER = 0x02, OCTETS = 0x04;
constexpr uint8_t CONTEXT_0 = 0xA0, CONTEXT_1 = 0xA1;

// Takes the next element off `in`: its tag, its content and (when asked)
// the whole element with its header. `content` and `whole` must not be `in`.
bool take(Der& in, uint8_t* tag, Der* content, Der* whole = nullptr) {
  // Low five tag bits all set announce a tag of several bytes, which is refused.
  if (in.n < 2 || (in.p[0] & 0x1F) == 0x1F) return false;
  size_t length = in.p[1], header = 2;
  if (length & 0x80) {
    // In the long form the low seven bits count the length bytes that follow: 82 01 00 means two
    // bytes, so length 256 and header 4. A count of 0 is the indefinite form and is refused, as is
    // one above 4.
    size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 4 || in.n < 2 + bytes) return false;
    length = 0;
    for (size_t i = 0; i < bytes; ++i) length = (length << 8) | in.p[2 + i];
    header += bytes;
  }
  // The header is already known to fit, so the subtraction cannot wrap; adding the two and
  // comparing would be the form that can.
  if (length > in.n - header) return false;
  *tag = in.p[0];
  *content = Der{in.p + header, length};
  if (whole) *whole = Der{in.p, header + length};
  in.p += header + length;
  in.n -= header + length;
  return true;
}

// The next element, which must have the tag `want`.
bool expect(Der& in, uint8_t want, Der* content, Der* whole = nullptr) {
  // On a wrong tag the element has already been taken off `in`, so a caller cannot ask for it
  // again under another tag. Optional elements therefore go through take, or are peeked at first.
  uint8_t tag = 0;
  return take(in, &tag, content, whole) && tag == want;
}

bool skip(Der& in) {
  uint8_t tag;
  Der ignored;
  return take(in, &tag, &ignored);
}

// Each arc is a run of seven-bit groups, high group first, where a set top bit means more follow:
// 86 48 gives 6 * 128 + 72 = 840. An arc without its last byte is dropped.
std::string dotted(const Der& oid) {
  std::string out;
  uint64_t value = 0;
  for (size_t i = 0; i < oid.n; ++i) {
    value = (value << 7) | (oid.p[i] & 0x7F);
    if (oid.p[i] & 0x80) continue;
    if (out.empty()) {
      // The first value packs two arcs as 40 * first + second. 42 becomes "1.2" and 85 becomes
      // "2.5"; from 80 up the first arc is 2, whose second arc may exceed 39.
      uint64_t first = value < 80 ? value / 40 : 2;
      out = std::to_string(first) + "." + std::to_string(value - 40 * first);
    } else {
      out += "." + std::to_string(value);
    }
    value = 0;
  }
  return out;
}

bool same(const Der& a, const Der& b) { return a.n == b.n && std::memcmp(a.p, b.p, a.n) == 0; }

const char* attribute_name(const std::string& oid) {
  static const struct {
    const char* oid;
    const char* name;
  } names[] = {{"2.5.4.3", "CN"},
               {"2.5.4.6", "C"},
               {"2.5.4.7", "L"},
               {"2.5.4.8", "ST"},
               {"2.5.4.10", "O"},
               {"2.5.4.11", "OU"},
               {"2.5.4.5", "serialNumber"},
               {"1.2.840.113549.1.9.1", "emailAddress"}};
  for (const auto& n : names)
    if (oid == n.oid) return n.name;
  return nullptr;
}

// A directory string as UTF-8; control characters and other bytes that
// would confuse a listing are shown as \xNN.
std::string attribute_value(uint8_t tag, const Der& v) {
  // For example, a line feed is written as \x0A, and the Latin-1 byte E9 becomes the UTF-8 pair C3
  // A9.
  std::string out;
  auto put = [&out](uint32_t c) {
    char b[8];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(b, sizeof b, "\\x%02X", (unsigned)c);
      out += b;
    } else if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  };
  if (tag == 0x1E) {  // BMPString: UTF-16 big-endian (the basic plane)
    // An odd byte at the end has no partner and is dropped.
    for (size_t i = 0; i + 1 < v.n; i += 2) put((uint32_t)(v.p[i] << 8 | v.p[i + 1]));
    return out;
  }
  for (size_t i = 0; i < v.n; ++i) {
    uint8_t c = v.p[i];
    // UTF8String passes through; the others are ASCII or Latin-1.
    if (tag == 0x0C && c >= 0x80)
      out += (char)c;
    else
      put(c);
  }
  return out;
}

// A Name as "CN=..., O=...", in the order the certificate holds it.
std::string format_name(Der name) {
  // Works on its own copy of the cursor. The sets are flattened, so several attributes in one set
  // read like attributes in separate sets.
  std::string out;
  Der rdn;
  while (expect(name, SET, &rdn)) {
    Der pair;
    while (expect(rdn, SEQUENCE, &pair)) {
      Der oid, value;
      uint8_t tag = 0;
      // A malformed attribute is left out and the rest of the name is still shown.
      if (!expect(pair, OID, &oid) || !take(pair, &tag, &value)) continue;
      std::string id = dotted(oid);
      const char* shown = attribute_name(id);
      out += (out.empty() ? "" : ", ") + std::string(shown ? shown : id) + "=" +
             attribute_value(tag, value);
    }
  }
  return out;
}

// The subject of the certificate in `certificates` with this issuer and
// serial number; empty when none is there.
std::string subject_of(Der certificates, const Der& issuer, const Der& serial) {
  // A certificate that does not parse is passed over and the search goes on, since `certificate`
  // holds one element and the outer cursor is already past it.
  Der certificate;
  while (expect(certificates, SEQUENCE, &certificate)) {
    Der tbs, cert_serial, cert_issuer, subject, ignored;
    if (!expect(certificate, SEQUENCE, &tbs)) continue;
    // The version is optional in a certificate, so its tag is peeked at before anything is taken.
    if (tbs.n && tbs.p[0] == CONTEXT_0 && !skip(tbs)) continue;          // version
    if (!expect(tbs, INTEGER, &cert_serial) || !skip(tbs) ||             // signature algorithm
        !expect(tbs, SEQUENCE, &ignored, &cert_issuer) || !skip(tbs) ||  // validity
        !expect(tbs, SEQUENCE, &subject))
      continue;
    // Issuers are compared as whole elements with their headers, because both sides were captured
    // through `whole`; serial numbers are compared by content.
    if (same(cert_serial, serial) && same(cert_issuer, issuer)) return format_name(subject);
  }
  return {};
}

const char* digest_name(const std::string& oid) {
  if (oid == "2.16.840.1.101.3.4.2.1") return "sha256";
  if (oid == "2.16.840.1.101.3.4.2.2") return "sha384";
  if (oid == "2.16.840.1.101.3.4.2.3") return "sha512";
  if (oid == "1.3.14.3.2.26") return "sha1";
  if (oid == "1.2.840.113549.2.5") return "md5";
  return nullptr;
}

// The PE file's Authenticode digest: everything but the checksum, the
// certificate table's entry and the table itself.
void image_digest(const writer::Bytes& file, uint32_t checksum_at, uint32_t entry_at,
                  uint32_t table, uint8_t digest[SHA256_DIGEST_SIZE]) {
  Sha256 h;
  sha256_start(&h);
  auto add = [&](size_t from, size_t to) {
    for (size_t at = from; at < to;) {
      // Fed in pieces of at most 1 MiB, because the length passed to sha256_add is 32 bits wide
      // while the range is a size_t.
      uint32_t n = (uint32_t)std::min<size_t>(to - at, 1u << 20);
      sha256_add(&h, file.data() + at, n);
      at += n;
    }
  };
  // The three ranges leave gaps of 4 bytes for the checksum and 8 for the directory entry. They
  // must be added in file order, as the hash depends on it.
  add(0, checksum_at);
  add(checksum_at + 4, entry_at);
  add(entry_at + 8, table);
  sha256_finish(&h, digest);
}

// Reads the PKCS#7 SignedData: the signed digest and the signer.
bool read_signed_data(Der in, SignatureView* s, std::string* digest_oid, Der* digest) {
  Der info, wrapper, signed_data, oid, version, algorithms, content, certificates, signers;
  if (!expect(in, SEQUENCE, &info) || !expect(info, OID, &oid) ||
      dotted(oid) != "1.2.840.113549.1.7.2" || !expect(info, CONTEXT_0, &wrapper) ||
      !expect(wrapper, SEQUENCE, &signed_data) || !expect(signed_data, INTEGER, &version) ||
      !expect(signed_data, SET, &algorithms) || !expect(signed_data, SEQUENCE, &content))
    return false;
  // The signed content: SpcIndirectDataContent, whose DigestInfo is the file's.
  Der content_oid, explicit_content, indirect, digest_info, algorithm, algorithm_oid;
  if (!expect(content, OID, &content_oid) || dotted(content_oid) != "1.3.6.1.4.1.311.2.1.4" ||
      !expect(content, CONTEXT_0, &explicit_content) ||
      !expect(explicit_content, SEQUENCE, &indirect) || !skip(indirect) ||
      !expect(indirect, SEQUENCE, &digest_info) || !expect(digest_info, SEQUENCE, &algorithm) ||
      !expect(algorithm, OID, &algorithm_oid) || !expect(digest_info, OCTETS, digest))
    return false;
  *digest_oid = dotted(algorithm_oid);
  uint8_t tag = 0;
  Der next;
  if (!take(signed_data, &tag, &next)) return false;
  // Certificates and CRLs are both optional and come in this order before the signers. Each take
  // moves on to the next candidate, so `next` must end up holding the SET of signers.
  if (tag == CONTEXT_0) {
    certificates = next;
    if (!take(signed_data, &tag, &next)) return false;
  }
  if (tag == CONTEXT_1 && !take(signed_data, &tag, &next)) return false;  // CRLs
  if (tag != SET) return false;
  signers = next;
  Der signer, signer_version, issuer_serial, issuer, serial, ignored;
  // Just the first signer is read; its issuer and serial number identify the certificate.
  if (!expect(signers, SEQUENCE, &signer) || !expect(signer, INTEGER, &signer_version) ||
      !expect(signer, SEQUENCE, &issuer_serial) ||
      !expect(issuer_serial, SEQUENCE, &ignored, &issuer) ||
      !expect(issuer_serial, INTEGER, &serial))
    return false;
  // An empty result is no parse error: the function still succeeds and read_signature reports the
  // absent certificate.
  s->signer = subject_of(certificates, issuer, serial);
  return true;
}

}  // namespace

SignatureView read_signature(const writer::Bytes& file) {
  SignatureView s;
  uint32_t head = (uint32_t)std::min<size_t>(file.size(), PE_HEADER_READ_SIZE);
  if (!pe_certificate_table(file.data(), head, &s.offset, &s.length)) return s;
  // Set before the bounds checks, so a damaged table still shows as a signature that has problems.
  s.present = true;
  // WIN_CERTIFICATE: u32 length (with these 8 bytes), u16 revision, u16 type (2: PKCS#7).
  if (s.offset > file.size() || file.size() - s.offset < s.length || s.length < 8) {
    s.problems.push_back("the certificate table lies outside the file");
    return s;
  }
  const uint8_t* table = file.data() + s.offset;
  // The entry's length counts its own 8-byte header, hence the lower bound here and the `entry -
  // 8` bytes handed to the DER reader.
  uint32_t entry = read_u32(table);
  if (entry < 8 || entry > s.length || read_u16(table + 6) != 2) {
    s.problems.push_back("the certificate table holds no PKCS#7 signature");
    return s;
  }
  // The digest stops where the table starts, so bytes appended after the table would not change
  // it; this check reports them. Reading goes on, as the signature can still be parsed.
  if ((uint64_t)s.offset + s.length != file.size())
    s.problems.push_back(std::to_string(file.size() - s.offset - s.length) +
                         " bytes follow the certificate table: the file was changed after "
                         "signing");
  std::string digest_oid;
  Der digest;
  if (!read_signed_data(Der{table + 8, entry - 8}, &s, &digest_oid, &digest)) {
    s.problems.push_back("the signature is malformed");
    return s;
  }
  const char* name = digest_name(digest_oid);
  // An algorithm outside the list is shown by its dotted OID.
  s.digest_algorithm = name ? name : digest_oid;
  if (s.signer.empty()) s.problems.push_back("the signature names no certificate it holds");
  // With another algorithm digest_checked stays false, so digest_matches then says nothing about
  // the file.
  if (s.digest_algorithm != "sha256") return s;
  uint32_t pe = read_u32(file.data() + 0x3C);
  uint32_t optional = pe + 24;
  // 0x20B marks PE32+, where the count of data directories sits at 108 instead of 92. Skipping
  // that 4-byte count and four 8-byte entries reaches the certificate table's entry: 144 or 128
  // bytes into the optional header.
  uint32_t entry_at = optional + (read_u16(file.data() + optional) == 0x20B ? 108 : 92) + 4 + 32;
  uint8_t computed[SHA256_DIGEST_SIZE];
  image_digest(file, optional + 64, entry_at, s.offset, computed);
  s.digest_checked = true;
  // The length is tested first, so memcmp never reads past a short signed digest.
  s.digest_matches =
      digest.n == SHA256_DIGEST_SIZE && std::memcmp(digest.p, computed, SHA256_DIGEST_SIZE) == 0;
  if (!s.digest_matches)
    s.problems.push_back("the file's digest is not the one signed: it was changed after signing");
  return s;
}

}  // namespace orvex::build
