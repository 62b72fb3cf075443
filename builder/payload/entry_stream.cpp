#include "payload/entry_stream.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "writer/encoder.h"

namespace orvex::build {

namespace {

// A unit of work: a whole content, or one piece of a large one.
struct Unit {
  size_t content;
  uint64_t at, length;
  size_t piece;  // index among the content's pieces
  bool first, last;
  bool whole;
};

struct UnitResult {
  writer::Bytes bytes;
  uint32_t note = 0;  // a piece's, for PieceStream::written
  std::string error;
};

uint64_t content_size(const Content& c) { return c.source ? c.source->size : c.memory->size(); }

std::vector<Unit> cut_into_units(const std::vector<Content>& contents) {
  std::vector<Unit> units;
  for (size_t c = 0; c < contents.size(); ++c) {
    uint64_t size = content_size(contents[c]);
    if (!contents[c].source || size <= BLOCK_LIMIT) {
      units.push_back({c, 0, size, 0, true, true, true});
      continue;
    }
    for (uint64_t at = 0, k = 0; at < size; at += PIECE_SIZE, ++k) {
      uint64_t length = std::min<uint64_t>(PIECE_SIZE, size - at);
      units.push_back({c, at, length, (size_t)k, at == 0, at + length == size, false});
    }
  }
  return units;
}

// How far beyond the oldest unwritten unit work may start. Far enough that
// one large file at the head does not leave the other threads idle; memory
// is bounded by the byte budget, this bounds the search.
constexpr size_t LOOKAHEAD = 8192;

// Memory a unit holds while it runs: its input and room for its output.
uint64_t cost_of(const Unit& u) { return 2 * u.length + (64u << 10); }

class Pipeline {
 public:
  Pipeline(const std::vector<Content>& contents, writer::Method method, int level, int threads,
           Spool& spool, Progress* progress)
      : contents_(contents),
        method_(method),
        encoder_(*writer::method_entry(method).encoder),
        level_(level),
        threads_(std::max(1, threads)),
        spool_(spool),
        progress_(progress),
        units_(cut_into_units(contents)),
        results_(units_.size()),
        state_(units_.size(), WAITING),
        pieces_(contents.size()),
        budget_(window_bytes(threads_)) {
    result_.stored.resize(contents.size());
  }

  StoreResult run() {
    std::vector<std::thread> pool;
    for (int t = 1; t < threads_; ++t) pool.emplace_back([this] { work(); });
    work();
    for (std::thread& t : pool) t.join();
    return std::move(result_);
  }

 private:
  enum State : uint8_t { WAITING, RUNNING, DONE, WRITTEN };

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!failed_ && written_ < units_.size()) {
      size_t u = pick();
      if (u == units_.size()) {
        wake_.wait(lock);
        continue;
      }
      state_[u] = RUNNING;
      in_flight_ += cost_of(units_[u]);
      writer::PieceStream* pieces = pieces_of(units_[u]);
      lock.unlock();
      UnitResult r = run_unit(units_[u], pieces);
      lock.lock();
      in_flight_ = in_flight_ - cost_of(units_[u]) + r.bytes.size();
      if (!r.error.empty()) {
        result_.errors.push_back({(int)units_[u].content, r.error});
        failed_ = true;
      }
      results_[u] = std::move(r);
      state_[u] = DONE;
      write_finished(lock);
      wake_.notify_all();
    }
  }

  // The stream a piece belongs to, made when the content's first unit to
  // run needs it.
  writer::PieceStream* pieces_of(const Unit& u) {
    if (u.whole) return nullptr;
    std::unique_ptr<writer::PieceStream>& p = pieces_[u.content];
    if (!p) p = encoder_.pieces(level_);
    return p.get();
  }

  // The first unit that may start: waiting, its predecessor done when its
  // encoder takes pieces in order, and within the budget (the oldest
  // unwritten unit always is, so the window always moves on).
  size_t pick() {
    while (scan_from_ < units_.size() && state_[scan_from_] != WAITING) ++scan_from_;
    const size_t end = std::min(units_.size(), written_ + LOOKAHEAD);
    for (size_t u = scan_from_; u < end; ++u) {
      if (state_[u] != WAITING) continue;
      const bool follows = !units_[u].whole && !units_[u].first && encoder_.pieces_in_order();
      if (follows && state_[u - 1] < DONE) continue;
      if (u == written_ || in_flight_ + cost_of(units_[u]) <= budget_) return u;
    }
    return units_.size();
  }

  // Appends the finished units at the head of the window to the spool, in
  // order; one thread at a time.
  void write_finished(std::unique_lock<std::mutex>& lock) {
    if (writing_) return;
    writing_ = true;
    while (!failed_ && written_ < units_.size() && state_[written_] == DONE) {
      const size_t u = written_;
      writer::Bytes bytes = std::move(results_[u].bytes);
      uint32_t note = results_[u].note;
      lock.unlock();
      std::string error;
      bool ok = append(units_[u], bytes, note, &error);
      lock.lock();
      if (units_[u].last) pieces_[units_[u].content].reset();
      in_flight_ -= bytes.size();
      state_[u] = WRITTEN;
      ++written_;
      if (!ok) {
        result_.errors.push_back({-1, error});
        failed_ = true;
      }
    }
    writing_ = false;
  }

  bool append(const Unit& u, const writer::Bytes& bytes, uint32_t note, std::string* error) {
    StoredContent& s = result_.stored[u.content];
    if (u.first) s.offset = spool_.size();
    if (!spool_.append(bytes.data(), bytes.size(), error)) return false;
    if (!u.whole) {
      writer::Bytes after;
      pieces_[u.content]->written(u.length, u.first, u.last, note, &after);
      if (!spool_.append(after.data(), after.size(), error)) return false;
    }
    if (u.last) s.packed_size = spool_.size() - s.offset;
    return true;
  }

  UnitResult run_unit(const Unit& u, writer::PieceStream* pieces) {
    UnitResult r;
    const Content& c = contents_[u.content];
    if (u.whole)
      compress_whole(c, &r);
    else
      compress_piece(u, *c.source, pieces, &r);
    r.bytes.shrink_to_fit();
    if (progress_) {
      progress_->bytes_done += u.length;
      if (u.last) progress_->files_done++;
    }
    return r;
  }

  void compress_whole(const Content& c, UnitResult* r) {
    writer::Bytes data;
    const writer::Bytes* in = c.memory;
    if (c.source) {
      if (!read_source(*c.source, 0, c.source->size, c.source->checksum, &data, &r->error)) return;
      in = &data;
    }
    writer::Bytes stream = encoder_.compress(in->data(), in->size(), level_);
    if (stream.empty()) {
      r->error = "compression failed (out of memory?)";
      return;
    }
    r->bytes.reserve(stream.size() + 1);
    r->bytes.push_back((uint8_t)method_);
    r->bytes.insert(r->bytes.end(), stream.begin(), stream.end());
  }

  void compress_piece(const Unit& u, const SourceInfo& s, writer::PieceStream* pieces,
                      UnitResult* r) {
    const uint32_t expected = u.last ? s.checksum : s.piece_checksums[u.piece];
    writer::Bytes data;
    if (!read_source(s, u.at, u.length, expected, &data, &r->error)) return;
    if (u.first) r->bytes.push_back((uint8_t)method_);
    if (!pieces->compress(data.data(), data.size(), u.first, u.last, &r->bytes, &r->note))
      r->error = "compression failed (out of memory?)";
  }

  // Reads `length` bytes at `at`; the file must still have its size and
  // the bytes the checksum they had when the file was scanned.
  bool read_source(const SourceInfo& s, uint64_t at, uint64_t length, uint32_t checksum,
                   writer::Bytes* data, std::string* error) {
    if (!read_file_range(s.path, s.size, at, (size_t)length, data, error)) return false;
    const uint32_t start = at == 0 ? 0 : s.piece_checksums[at / PIECE_SIZE - 1];
    if (writer::content_checksum(data->data(), data->size(), start) != checksum) {
      *error = "the file changed while the setup was built";
      return false;
    }
    return true;
  }

  const std::vector<Content>& contents_;
  const writer::Method method_;
  const writer::Encoder& encoder_;
  const int level_;
  const int threads_;
  Spool& spool_;
  Progress* progress_;
  const std::vector<Unit> units_;
  std::vector<UnitResult> results_;
  std::vector<State> state_;
  std::vector<std::unique_ptr<writer::PieceStream>> pieces_;  // per content, while its pieces run
  const uint64_t budget_;

  std::mutex mutex_;
  std::condition_variable wake_;
  size_t written_ = 0, scan_from_ = 0;
  uint64_t in_flight_ = 0;
  bool writing_ = false, failed_ = false;
  StoreResult result_;
};

}  // namespace

uint64_t window_bytes(int threads) {
  return std::clamp<uint64_t>((uint64_t)threads * (8u << 20), 32u << 20, 128u << 20);
}

StoreResult store_contents(const std::vector<Content>& contents, writer::Method method, int level,
                           int threads, Spool& spool, Progress* progress) {
  return Pipeline(contents, method, level, threads, spool, progress).run();
}

}  // namespace orvex::build
