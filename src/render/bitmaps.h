// Drawing the package's pictures (packed DIBs) on any device context:
// unscaled with an optional sunken frame, etched lines, solid rectangles,
// and the palette a 256-colour display needs.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "render/picture_fit.h"

// Fills (x, y)-(x + width, y + height) with `color` through the opaque text
// path; the background colour stays set.
void fill_solid_rect(HDC dc, int x, int y, int width, int height, COLORREF color);

// The pixel rows of a picture.
const uint8_t* dib_bits(const uint8_t* picture);

// A palette from an 8-bit picture's colour table (the 20 static colours
// kept from the system on a palette display); null for other pictures or
// without memory. The caller deletes it.
HPALETTE create_dib_palette(HDC dc, const uint8_t* picture);

// On a display of at most 8 bits per pixel: the picture's own palette
// (8-bit pictures) or the halftone palette, selected and realised; null on
// deeper displays. The caller selects the previous palette back and deletes
// the chosen one.
HPALETTE choose_palette(HDC dc, const uint8_t* picture);

// Draws `picture` at the top-left of `destination` (when given), at `size`
// (null: unscaled), framed by a one-pixel sunken edge along `destination`
// when `framed`, and an etched line along `line` (when given): vertical when
// it is two pixels wide, else horizontal. `color` gives the edge colours
// (NO_COLOR_VALUE: the system's). The caller has checked that the picture
// fits its chunk.
void draw_picture(HWND window, HDC dc, const uint8_t* picture, const PictureFit* size,
                  const RECT* destination, const RECT* line, uint32_t color, bool framed);
