/*
 * Hashes each volume file before it exists, by reading its share of the data area back from the
 * spool. The area is walked in part order, and each digest lands in the slot the placeholder kept
 * for it.
 */
#include "assemble/volume_digests.h"

#include <algorithm>

#include "assemble/area_runs.h"
#include "base/sha256.h"
#include "orvex/format.h"

namespace orvex::build {

namespace {

constexpr uint64_t READ_PIECE = 1 << 20;

// Feeds `length` bytes of the data area from `from` to the digest.
bool hash_area(const Plan& plan, uint64_t from, uint64_t length, Sha256* h, std::string* error) {
  // One buffer of at most 1 MiB serves all runs; longer runs are read in pieces.
  Bytes piece(std::min(length, READ_PIECE));
  return for_each_area_run(plan, from, length, [&](uint64_t spool_at, uint64_t size) {
    for (uint64_t done = 0; done < size;) {
      const size_t n = (size_t)std::min<uint64_t>(size - done, piece.size());
      if (!plan.spool.read(spool_at + done, piece.data(), n, error)) return false;
      sha256_add(h, piece.data(), (uint32_t)n);
      done += n;
    }
    return true;
  });
}

}  // namespace

Bytes volume_digests_placeholder(const Plan& plan) {
  // Part 0 lies in setup.exe and gets no digest, so part_lengths must hold at least that one.
  const uint32_t count = (uint32_t)plan.part_lengths.size() - 1;
  Bytes body;
  writer::put_u32(body, count);
  body.resize(body.size() + (size_t)count * VOLUME_DIGEST_SIZE);
  return body;
}

bool volume_digests(const Plan& plan, Bytes* body, std::string* error) {
  *body = volume_digests_placeholder(plan);
  // The first volume's data starts where part 0 ends.
  uint64_t at = plan.part_lengths[0];
  for (size_t p = 1; p < plan.part_lengths.size(); ++p) {
    const uint64_t length = plan.part_lengths[p];
    Bytes prefix;
    writer::put_u32(prefix, (uint32_t)length);
    Sha256 h;
    sha256_start(&h);
    sha256_add(&h, prefix.data(), (uint32_t)prefix.size());
    if (!hash_area(plan, at, length, &h, error)) return false;
    // The slots follow the u32 count: part 1 goes to byte 4, part 2 to 4 + VOLUME_DIGEST_SIZE.
    sha256_finish(&h, body->data() + 4 + (p - 1) * VOLUME_DIGEST_SIZE);
    at += length;
  }
  return true;
}

}  // namespace orvex::build
