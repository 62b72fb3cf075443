// What the background window shows, taken from the package's chunks and
// checked against them, and where its picture goes (pure).
#pragma once
#include <stdint.h>

#include "package/header_records.h"

struct BackgroundTextStyle {
  uint32_t shadow_color;
  uint32_t text_color;
  uint32_t align_right;  // not 0: aligned to the right edge
  HeaderFont font;
};

struct BackgroundLayers {
  uint32_t flags;  // HDR_*
  uint32_t color_top;
  uint32_t color_bottom;
  const uint8_t* picture;  // a packed DIB lying wholly in its chunk; null: none
  const char* text;        // null: no title (none, empty, or without a style)
  uint32_t text_length;    // up to its zero, or to the chunk's end
  BackgroundTextStyle style;
};

struct ChunkBytes {
  const uint8_t* data;  // null: absent
  uint32_t size;
};

// A picture that is damaged or does not fit its chunk, a style that is too
// short and an empty text are left out.
BackgroundLayers read_background_layers(const SetupHeader& header, ChunkBytes picture,
                                        ChunkBytes text, ChunkBytes style);

struct Area {
  int32_t left, top, right, bottom;
};
struct Position {
  int32_t x, y;
};

// Where a picture of width x height is drawn 1:1 in `client` by the
// HDR_PICTURE_* placement bits: top-left by default, centred, or against
// the right or bottom edge (those win over centring).
Position place_picture(uint32_t flags, const Area& client, int32_t width, int32_t height);
