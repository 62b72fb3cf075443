#include <gtest/gtest.h>

#include <string>

#include "base/sha256.h"

namespace {

std::string hex(const uint8_t* d) {
  std::string out;
  char two[3];
  for (uint32_t i = 0; i < SHA256_DIGEST_SIZE; ++i) {
    snprintf(two, sizeof two, "%02x", d[i]);
    out += two;
  }
  return out;
}

// The digest of `text` repeated `times`, fed in pieces of `piece` bytes.
std::string digest(const std::string& text, int times, size_t piece) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  Sha256 h;
  sha256_start(&h);
  for (size_t at = 0; at < all.size(); at += piece) {
    size_t n = std::min(piece, all.size() - at);
    sha256_add(&h, (const uint8_t*)all.data() + at, (uint32_t)n);
  }
  uint8_t d[SHA256_DIGEST_SIZE];
  sha256_finish(&h, d);
  return hex(d);
}

}  // namespace

// The examples of FIPS 180-2 (appendix B), and the lengths around the end
// of a block where the padding takes a block of its own; the digest does not
// depend on how the message is cut.
TEST(Sha256, StandardVectors) {
  struct Case {
    std::string text;
    int times;
    const char* digest;
  } cases[] = {
      {"abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"a", 55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {"a", 64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases)
    for (size_t piece : {(size_t)1, (size_t)63, (size_t)4096})
      EXPECT_EQ(digest(c.text, c.times, piece), c.digest) << c.text.substr(0, 8) << " x" << c.times;
}
