// The full-screen background window's painting: one colour or a vertical
// gradient, the picture (tiled, stretched or placed) and the title with its
// shadow.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "render/background_layout.h"

// One paint cycle of the window: drawn into an off-screen bitmap of the
// client size and copied to the paint rectangle (straight into the window
// when no such bitmap can be made). Palette displays get the picture's
// palette or the halftone one, and the gradient drawn row by row.
void paint_background(HWND window, const BackgroundLayers& layers);

// The layers one by one, into any device context. The fill covers `paint`
// (dithered: all of `client`); `line_mode` draws the gradient a row at a
// time instead of in dithered 8-row bands.
void fill_background(HDC dc, const BackgroundLayers& layers, const RECT& client, const RECT& paint,
                     bool line_mode);
void draw_background_picture(HDC dc, const uint8_t* picture, const RECT& client, uint32_t flags);
// The title 4 pixels up and left of its shadow, 10 pixels from the screen's
// top corner.
void draw_background_text(HDC dc, const BackgroundLayers& layers);
