// LZMA streams in the package's layout (orvex/format.h), made with liblzma;
// the x86 converter is the LZMA SDK's, the one the engine decodes with.
#pragma once
#include <cstddef>
#include <cstdint>

#include "writer/encoder.h"

namespace orvex::writer {

// The dictionary a level uses when the project names none (xz's presets,
// 256 KiB at level 0 to 64 MiB at 9).
uint32_t lzma_level_dictionary(int level);

// The dictionary of a stream of `size` bytes: no larger than needed for
// them, so that the engine's window stays small for small contents.
uint32_t lzma_stream_dictionary(uint32_t dictionary, uint64_t size);

// The stream header: filter bits, properties, dictionary.
void put_lzma_header(Bytes& out, bool x86, uint32_t dictionary);

// Converts x86 code in place for the encoder; each segment starts afresh.
void x86_encode(uint8_t* data, size_t size);

// Appends one segment (its u32 header, then LZMA data with the end mark) of
// `size` bytes (already converted when the stream filters x86 code),
// primed with the `prime_size` bytes before them. False when liblzma fails
// (out of memory).
bool lzma_segment(const uint8_t* prime, size_t prime_size, const uint8_t* data, size_t size,
                  int level, uint32_t dictionary, bool last, Bytes* out);

// A whole stream (header and segments) made on one thread: `size` bytes
// cut into segments of `segment_size`, each primed with the window before
// it, with the stream's own dictionary (lzma_stream_dictionary). The
// builder makes the same bytes on all threads; tests and small contents
// use this.
Bytes lzma_segmented_stream(const uint8_t* data, size_t size, int level, uint32_t dictionary,
                            bool x86, size_t segment_size);

// What one segment's encoder takes in memory at most.
uint64_t lzma_encoder_memory(int level, uint32_t dictionary);

// True for a program or library for x86 or x64, PE or ELF (its first
// bytes): the x86 converter helps its code compress.
bool is_x86_image(const uint8_t* head, size_t size);

}  // namespace orvex::writer
