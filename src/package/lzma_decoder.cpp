// The LZMA SDK's decoder (and its x86 branch converter) behind the decode
// loop's calls, for the stream layout of orvex/format.h: a header, then
// segments that share one window.
#include <stdlib.h>
#include <string.h>

#include "Bra.h"
#include "LzmaDec.h"
#include "base/byte_order.h"
#include "orvex/format.h"
#include "package/stream_decode.h"
#include "package/stream_decoder.h"

// Not in LzmaDec.h; LZMA2's decoder resets the coder over a kept window
// with it the same way.
extern "C" void LzmaDec_InitDicAndState(CLzmaDec* p, Bool initDic, Bool initState);

namespace {

uint32_t dictionary_limit = orvex::LZMA_DICTIONARY_LIMIT;

void* lzma_alloc(void*, size_t size) { return malloc(size); }
void lzma_free(void*, void* address) { free(address); }
ISzAlloc allocator = {lzma_alloc, lzma_free};

// Decoded bytes wait here until the caller has room; with the x86 filter
// the last few wait until the bytes after them are known.
constexpr uint32_t STAGE_SIZE = 16384;

enum Phase : uint8_t { READ_HEADER, READ_SEGMENT, DECODE, FINISHED };

struct LzmaState {
  CLzmaDec dec;
  Phase phase;
  bool allocated;
  bool first_segment;
  bool last_segment;
  uint8_t filters;
  uint8_t header[orvex::LZMA_HEADER_SIZE];
  uint32_t header_got;  // bytes of the header being read (stream or segment)
  uint32_t segment_left;
  uint64_t total;  // bytes the coder produced in this stream
  uint32_t x86_state, x86_ip;
  uint32_t ready_at, ready_end, stage_end;
  uint8_t stage[STAGE_SIZE];
};

// Gathers `need` header bytes from the input; true once they are all there.
bool gather(LzmaState* s, DecodeBuffers* io, uint32_t need) {
  while (s->header_got < need && io->in_left) {
    s->header[s->header_got++] = *io->in++;
    io->in_left--;
  }
  if (s->header_got < need) return false;
  s->header_got = 0;
  return true;
}

// The stream header: filters, properties, dictionary. 0, or the failure's code.
int start_stream(LzmaState* s) {
  s->filters = s->header[0];
  if (s->filters & ~orvex::LZMA_X86_FILTER) return SZ_ERROR_UNSUPPORTED;
  if (read_u32(s->header + 2) > dictionary_limit) return LZMA_DICTIONARY_REFUSED;
  int rc = LzmaDec_Allocate(&s->dec, s->header + 1, LZMA_PROPS_SIZE, &allocator);
  if (rc != SZ_OK) return rc;
  s->allocated = true;
  s->first_segment = true;
  LzmaDec_Init(&s->dec);
  return SZ_OK;
}

// A later segment: a fresh coder state over the window the earlier ones
// filled, positioned as the encoder saw its primed window.
void start_segment(LzmaState* s) {
  uint32_t word = read_u32(s->header);
  s->last_segment = (word & orvex::LZMA_SEGMENT_LAST) != 0;
  s->segment_left = word & orvex::LZMA_SEGMENT_LENGTH_MASK;
  s->x86_state = 0;
  s->x86_ip = 0;
  if (s->first_segment) {
    s->first_segment = false;
    return;
  }
  CLzmaDec* d = &s->dec;
  uint32_t window = d->prop.dicSize;
  uint32_t primed = s->total < window ? (uint32_t)s->total : window;
  LzmaDec_InitDicAndState(d, False, True);
  d->processedPos = primed;
  d->checkDicSize = primed >= window ? window : 0;
}

// Decodes into the stage after the bytes still waiting there. 0, or the
// failure's code.
int fill_stage(LzmaState* s, DecodeBuffers* io, bool* progress) {
  uint32_t tail = s->stage_end - s->ready_end;
  memmove(s->stage, s->stage + s->ready_end, tail);
  s->ready_at = s->ready_end = 0;
  s->stage_end = tail;
  SizeT in = io->in_left < s->segment_left ? io->in_left : s->segment_left;
  SizeT out = STAGE_SIZE - tail;
  ELzmaStatus status;
  int rc =
      LzmaDec_DecodeToBuf(&s->dec, s->stage + tail, &out, io->in, &in, LZMA_FINISH_ANY, &status);
  io->in += in;
  io->in_left -= (uint32_t)in;
  s->segment_left -= (uint32_t)in;
  s->total += out;
  s->stage_end += (uint32_t)out;
  if (rc != SZ_OK) return rc;
  bool ended = status == LZMA_STATUS_FINISHED_WITH_MARK;
  *progress = in || out || ended;
  // The end mark must close the segment exactly.
  if (ended && s->segment_left) return SZ_ERROR_DATA;
  if (!ended && !s->segment_left && status == LZMA_STATUS_NEEDS_MORE_INPUT)
    return SZ_ERROR_INPUT_EOF;
  uint32_t converted = s->stage_end;
  if (s->filters & orvex::LZMA_X86_FILTER) {
    SizeT done = x86_Convert(s->stage, s->stage_end, s->x86_ip, &s->x86_state, 0);
    s->x86_ip += (uint32_t)done;
    // The segment's last bytes hold no whole instruction: they stay as they are.
    if (!ended) converted = (uint32_t)done;
  }
  s->ready_end = converted;
  if (ended) s->phase = s->last_segment ? FINISHED : READ_SEGMENT;
  return SZ_OK;
}

int lzma_init(void*) { return 0; }

void lzma_end(void* state) {
  LzmaState* s = static_cast<LzmaState*>(state);
  if (s->allocated) LzmaDec_Free(&s->dec, &allocator);
  s->allocated = false;
}

DecodeStep lzma_step(void* state, DecodeBuffers* io, bool, int* code) {
  LzmaState* s = static_cast<LzmaState*>(state);
  for (;;) {
    if (s->ready_at < s->ready_end) {
      uint32_t n = s->ready_end - s->ready_at;
      if (n > io->room) n = io->room;
      memcpy(io->out, s->stage + s->ready_at, n);
      io->out += n;
      io->room -= n;
      s->ready_at += n;
      if (io->room == 0) return STEP_MORE;
    }
    int rc = SZ_OK;
    bool progress = true;
    switch (s->phase) {
      case FINISHED:
        return STEP_END;
      case READ_HEADER:
        if (!gather(s, io, orvex::LZMA_HEADER_SIZE)) return STEP_MORE;
        rc = start_stream(s);
        if (rc == SZ_OK) s->phase = READ_SEGMENT;
        break;
      case READ_SEGMENT:
        if (!gather(s, io, orvex::LZMA_SEGMENT_HEADER_SIZE)) return STEP_MORE;
        start_segment(s);
        s->phase = DECODE;
        break;
      case DECODE:
        rc = fill_stage(s, io, &progress);
        break;
    }
    if (rc != SZ_OK) {
      *code = rc;
      return STEP_FAILED;
    }
    if (!progress) return STEP_MORE;
  }
}

// Stream bytes from `position` on, while the window still holds them
// (never with the filter: the window holds the bytes before it).
bool lzma_history(void* state, uint64_t position, uint8_t* out, uint32_t count) {
  LzmaState* s = static_cast<LzmaState*>(state);
  const CLzmaDec* d = &s->dec;
  uint64_t back = s->total - position;
  if (!s->allocated || (s->filters & orvex::LZMA_X86_FILTER) || position > s->total ||
      back > d->dicBufSize || count > back)
    return false;
  size_t at = (size_t)((d->dicPos + d->dicBufSize - back) % d->dicBufSize);
  while (count) {
    size_t n = d->dicBufSize - at < count ? d->dicBufSize - at : count;
    memcpy(out, d->dic + at, n);
    out += n;
    count -= (uint32_t)n;
    at = 0;
  }
  return true;
}

}  // namespace

void set_lzma_dictionary_limit(uint32_t bytes) { dictionary_limit = bytes; }

extern const StreamDecoder LZMA_DECODER = {sizeof(LzmaState), lzma_init,    lzma_step,
                                           lzma_end,          SZ_ERROR_MEM, SZ_ERROR_INPUT_EOF,
                                           lzma_history};
