// Where the parts of a packed device-independent bitmap lie, and the frame
// and line colours drawn around pictures (pure).
#pragma once
#include <stdint.h>

constexpr uint32_t DIB_HEADER_SIZE = 40;  // BITMAPINFOHEADER
constexpr uint32_t NO_COLOR_VALUE = 0xFFFFFFFF;

// The fields of a BITMAPINFOHEADER that the drawing reads.
struct DibHeader {
  int32_t width;
  int32_t height;  // negative: top-down rows
  uint16_t bit_count;
  uint32_t compression;
  uint32_t colors_used;
};

DibHeader read_dib_header(const uint8_t* picture);

// Bytes of the colour table: colors_used entries, else 2, 16 or 256 for 1,
// 4 and 8 bits per pixel, none for deeper pictures.
uint64_t dib_color_table_size(const DibHeader& header);

// Offset of the pixel rows from the header. Pictures of more than 8 bits
// per pixel are drawn as if they had no colour table.
uint64_t dib_bits_offset(const DibHeader& header);

// Bytes of the pixel rows (each padded to four bytes).
uint64_t dib_image_size(const DibHeader& header);

// True when an uncompressed picture's header, colour table and rows lie
// within the `available` bytes that hold it: only then may it be drawn.
bool dib_fits(const uint8_t* picture, uint32_t available);

// The dark and light colours of a frame or an etched line for a COLORREF;
// NO_COLOR_VALUE means the system's button colours (the caller's to fetch),
// reported as `system` true.
struct EdgeColors {
  bool system;
  uint32_t shadow;
  uint32_t light;
};
EdgeColors edge_colors(uint32_t color);
