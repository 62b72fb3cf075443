#include "payload/entry_stream.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "host/process.h"
#include "writer/encoder.h"
#include "writer/lzma_encoder.h"

namespace orvex::build {

namespace {

// A unit of work: a whole content, one piece of a large one, or one LZMA
// segment of a content.
struct Unit {
  size_t content;
  uint64_t at, length;
  size_t piece;  // index among the content's pieces
  bool first, last;
  bool whole;
  bool segment;
  uint64_t segment_size;  // the content's, for a segment
  uint32_t dictionary;    // the content's stream's, for a segment
};

struct UnitResult {
  writer::Bytes bytes;
  uint32_t note = 0;  // a piece's, for PieceStream::written
  std::string error;
};

uint64_t part_size(const ContentPart& p) { return p.source ? p.source->size : p.memory->size(); }

// Every LZMA content in segments, the last one flagged.
void cut_into_segments(size_t c, uint64_t size, uint32_t dictionary, std::vector<Unit>* units) {
  const uint32_t window = writer::lzma_stream_dictionary(dictionary, size);
  const uint64_t step = lzma_segment_size(size, window);
  uint64_t at = 0;
  size_t k = 0;
  do {
    uint64_t length = std::min<uint64_t>(step, size - at);
    units->push_back({c, at, length, k++, at == 0, at + length == size, false, true, step, window});
    at += length;
  } while (at < size);
}

std::vector<Unit> cut_into_units(const std::vector<Content>& contents, writer::Method method,
                                 uint32_t dictionary) {
  std::vector<Unit> units;
  for (size_t c = 0; c < contents.size(); ++c) {
    uint64_t size = content_size(contents[c]);
    if (method == writer::Method::lzma) {
      cut_into_segments(c, size, dictionary, &units);
    } else if (!contents[c].source || size <= BLOCK_LIMIT) {
      units.push_back({c, 0, size, 0, true, true, true, false, 0, 0});
    } else {
      for (uint64_t at = 0, k = 0; at < size; at += PIECE_SIZE, ++k) {
        uint64_t length = std::min<uint64_t>(PIECE_SIZE, size - at);
        units.push_back(
            {c, at, length, (size_t)k, at == 0, at + length == size, false, false, 0, 0});
      }
    }
  }
  return units;
}

// Where an LZMA segment's input begins: the window before it, and with the
// x86 filter the start of the segment that window begins in (each segment
// is converted from its own start).
uint64_t segment_input_start(const Unit& u, bool x86) {
  const uint64_t primed = std::min<uint64_t>(u.dictionary, u.at);
  const uint64_t from = u.at - primed;
  return x86 ? from - from % u.segment_size : from;
}

// How far beyond the oldest unwritten unit work may start. Far enough that
// one large file at the head does not leave the other threads idle; memory
// is bounded by the byte budget, this bounds the search.
constexpr size_t LOOKAHEAD = 8192;

// Memory a unit holds while it runs: its input and room for its output;
// an LZMA segment also its window and its encoder.
uint64_t cost_of(const Unit& u, int level) {
  if (!u.segment) return 2 * u.length + (64u << 10);
  return (u.at - segment_input_start(u, true)) + 2 * u.length +
         writer::lzma_encoder_memory(level, u.dictionary);
}

// LZMA segments need far more than the other methods' window: as many as
// there are threads, within half the machine's memory.
uint64_t budget_for(const std::vector<Unit>& units, int threads, int level) {
  uint64_t budget = window_bytes(threads), largest = 0;
  for (const Unit& u : units)
    if (u.segment) largest = std::max(largest, cost_of(u, level));
  if (!largest) return budget;
  const uint64_t memory = host::physical_memory();
  const uint64_t half = memory ? memory / 2 : 4ull << 30;
  return std::max(budget, std::min((uint64_t)threads * largest, half));
}

class Pipeline {
 public:
  Pipeline(const std::vector<Content>& contents, const writer::Compression& compression,
           int threads, Spool& spool, Progress* progress)
      : contents_(contents),
        method_(*compression.method),
        encoder_(*writer::method_entry(method_).encoder),
        level_(compression.level),
        threads_(std::max(1, threads)),
        spool_(spool),
        progress_(progress),
        units_(cut_into_units(contents, method_, compression.dictionary)),
        results_(units_.size()),
        state_(units_.size(), WAITING),
        pieces_(contents.size()),
        budget_(budget_for(units_, threads_, level_)) {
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
      in_flight_ += cost_of(units_[u], level_);
      writer::PieceStream* pieces = pieces_of(units_[u]);
      lock.unlock();
      UnitResult r = run_unit(units_[u], pieces);
      lock.lock();
      in_flight_ = in_flight_ - cost_of(units_[u], level_) + r.bytes.size();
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
    if (u.whole || u.segment) return nullptr;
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
      const Unit& unit = units_[u];
      const bool follows =
          !unit.whole && !unit.segment && !unit.first && encoder_.pieces_in_order();
      if (follows && state_[u - 1] < DONE) continue;
      if (u == written_ || in_flight_ + cost_of(unit, level_) <= budget_) return u;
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
    if (!u.whole && !u.segment) {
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
    if (u.segment)
      compress_segment(u, c, &r);
    else if (u.whole)
      compress_whole(c, &r);
    else
      compress_piece(u, *c.source, pieces, &r);
    r.bytes.shrink_to_fit();
    if (progress_) {
      progress_->bytes_done += u.length;
      if (u.last) progress_->files_done += c.parts.empty() ? 1 : c.parts.size();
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
    writer::Bytes stream = encoder_.compress(in->data(), in->size(), level_, 0);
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

  // One LZMA segment: its input read with the window before it, converted
  // segment by segment with the x86 filter, then compressed primed with
  // that window. The first one starts the stream.
  void compress_segment(const Unit& u, const Content& c, UnitResult* r) {
    const uint64_t start = segment_input_start(u, c.x86);
    writer::Bytes data;
    if (!read_content(c, start, u.at + u.length - start, &data, &r->error)) return;
    if (c.x86)
      for (uint64_t s = 0; s < data.size(); s += u.segment_size)
        writer::x86_encode(data.data() + s, std::min<uint64_t>(u.segment_size, data.size() - s));
    if (u.first) {
      r->bytes.push_back((uint8_t)method_);
      writer::put_lzma_header(r->bytes, c.x86, u.dictionary);
    }
    const size_t primed = (size_t)std::min<uint64_t>(u.dictionary, u.at);
    const uint8_t* begin = data.data() + (u.at - start);
    if (!writer::lzma_segment(begin - primed, primed, begin, (size_t)u.length, level_, u.dictionary,
                              u.last, &r->bytes))
      r->error = "compression failed (out of memory?)";
  }

  // Reads `length` bytes of a content from `at` (across the parts of a
  // solid block). A part read whole is checked against its checksum, the
  // others against their size.
  bool read_content(const Content& c, uint64_t at, uint64_t length, writer::Bytes* out,
                    std::string* error) {
    out->clear();
    out->reserve((size_t)length);
    std::vector<ContentPart> single;
    const std::vector<ContentPart>* parts = &c.parts;
    if (c.parts.empty()) {
      single.push_back({c.source, c.memory});
      parts = &single;
    }
    uint64_t base = 0;
    writer::Bytes piece;
    for (const ContentPart& p : *parts) {
      const uint64_t size = part_size(p);
      const uint64_t from = std::max(at, base), to = std::min(at + length, base + size);
      if (from < to) {
        if (p.memory) {
          out->insert(out->end(), p.memory->begin() + (ptrdiff_t)(from - base),
                      p.memory->begin() + (ptrdiff_t)(to - base));
        } else {
          if (!read_file_range(p.source->path, size, from - base, (size_t)(to - from), &piece,
                               error))
            return with_path(p, error);
          if (to - from == size &&
              writer::content_checksum(piece.data(), piece.size()) != p.source->checksum) {
            *error = "the file changed while the setup was built";
            return with_path(p, error);
          }
          out->insert(out->end(), piece.begin(), piece.end());
        }
      }
      base += size;
      if (base >= at + length) break;
    }
    return true;
  }

  // A part's problem names its file, the block's own does not.
  bool with_path(const ContentPart& p, std::string* error) {
    *error = p.source->path + ": " + *error;
    return false;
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

uint64_t content_size(const Content& c) {
  if (c.source) return c.source->size;
  if (c.memory) return c.memory->size();
  uint64_t n = 0;
  for (const ContentPart& p : c.parts) n += part_size(p);
  return n;
}

uint64_t lzma_segment_size(uint64_t size, uint32_t window) {
  constexpr uint64_t MIB = 1u << 20;
  const uint64_t sixteenth = (size + 15) / 16;
  const uint64_t size_wanted = std::max({LZMA_SEGMENT_MIN, (uint64_t)window * 3 / 2, sixteenth});
  return (size_wanted + MIB - 1) / MIB * MIB;
}

uint64_t window_bytes(int threads) {
  return std::clamp<uint64_t>((uint64_t)threads * (8u << 20), 32u << 20, 128u << 20);
}

StoreResult store_contents(const std::vector<Content>& contents,
                           const writer::Compression& compression, int threads, Spool& spool,
                           Progress* progress) {
  return Pipeline(contents, compression, threads, spool, progress).run();
}

}  // namespace orvex::build
