// The full name of a TrueType font, read from its naming table (pure). The
// file is reached through a reader, so the whole file is never loaded and
// any read may fail: a truncated or damaged file only gives an empty name.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Reads `count` bytes at `offset` of the font file; false when they are not
// all there.
struct FontReader {
  void* context;
  bool (*read_at)(void* context, uint32_t offset, void* buffer, uint32_t count);
};

// The directory entries looked at for the naming table; a "name" table
// further down is not found.
constexpr uint32_t FONT_DIRECTORY_LIMIT = 40;

// The Macintosh full name (platform 1, name 4, any encoding and language;
// the last such record wins) into `name` of `size` bytes, cut to fit and
// always terminated; empty when the file has none or cannot be read.
void parse_font_name(const FontReader& reader, char* name, size_t size);
