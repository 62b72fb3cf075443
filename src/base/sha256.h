// SHA-256 (FIPS 180-2), small and portable: the digest that ties each volume
// file to the package that names it. Fed in pieces of any size.
#pragma once
#include <stdint.h>

constexpr uint32_t SHA256_DIGEST_SIZE = 32;

struct Sha256 {
  uint32_t state[8];
  uint64_t length;  // bytes fed so far
  uint8_t block[64];
};

void sha256_start(Sha256* h);
void sha256_add(Sha256* h, const uint8_t* bytes, uint32_t count);
// Writes the digest; `h` must be started again before further use.
void sha256_finish(Sha256* h, uint8_t digest[SHA256_DIGEST_SIZE]);
