// The button bar along the bottom of the wizard: Back, Next and Cancel.
#pragma once
#include <windows.h>
#include <stdint.h>

INT_PTR CALLBACK button_bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Stores button_mask and enables Back, Next and Cancel by its bits.
void set_buttons(uint32_t mask);

// Caption of a button (1 Back, 2 Next, 4 Cancel) from message (8, index).
void set_button_text(uint32_t which, uint32_t index);

// The whole bar on or off (while the engine waits for a program).
void enable_button_bar(bool enabled);

// A button of the bar (null when the layout has none).
HWND bar_button(int id);
