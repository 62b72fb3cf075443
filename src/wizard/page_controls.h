// The controls of the wizard's strips and pages, made from the package's
// control records; the rich text controls that show its texts.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "package/header_records.h"

// The descriptor of the page being shown; false when there is none.
bool current_descriptor(PageDescriptor* out);
const uint8_t* current_descriptor_bytes();

// Creates the `count` controls of the list at `first` in `parent`. The two
// colours (NO_COLOR allowed) are the backgrounds of rich text labels and of
// rich text boxes.
void create_controls(HWND parent, uint32_t count, const uint8_t* first, uint32_t color,
                     uint32_t box_color);

// Destroys every child of a window (null: nothing).
void destroy_children(HWND window);

// Gives `font` to every child (no redraw); nothing when either is null.
void set_font_on_children(HWND window, HFONT font);

// True for the classes of the rich text controls ("RichEdit20A", "RICHEDIT").
bool is_rich_text(HWND control);

// The system colour for NO_COLOR, else the colour.
COLORREF color_or(uint32_t color, int system_color);
