// Fonts copied into the system's fonts folder: added to the font table,
// listed in the registry under their full name, announced to every window;
// and the same undone before a font file is replaced or removed. Also used
// by the uninstaller.
#pragma once
#include <windows.h>

// The full name with " (TrueType)" appended fits in this many bytes.
constexpr size_t FONT_NAME_SIZE = 520;

// The font's Macintosh full name from its naming table into `name`
// (FONT_NAME_SIZE bytes), cut to leave room for the suffix; empty when the
// file is not a readable TrueType font.
void read_font_name(const char* path, char* name);

// Adds the font and its registry value and announces it. False when the
// system refused the font (nothing is then written or announced).
bool install_font(const char* path);

// Takes the font out of the font table and deletes its registry value (even
// when the system did not have it loaded).
void remove_font(const char* path);
