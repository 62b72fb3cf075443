// Showing the wizard's texts: tags removed into any control, their formats
// applied in rich text controls, their links registered per control and
// opened when clicked.
#pragma once
#include <windows.h>

#include <richedit.h>

// Shows `text` (with its markup) in `control`; a null control does nothing.
void set_markup_text(HWND control, const char* text);

// The same for control `id` of `window`.
void set_markup_item(HWND window, int id, const char* text);

// Frees every registered link list (at every page change and at the end).
void release_links();

// A link notification of a rich text control.
void handle_link_click(HWND control, const ENLINK* link);
