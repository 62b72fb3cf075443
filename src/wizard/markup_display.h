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

// The common end of every wizard dialog procedure: rich text labels undo
// any selection, link clicks open their targets. Always FALSE.
INT_PTR handle_text_notifications(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
