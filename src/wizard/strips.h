// The banner and the side panel of the wizard: laid out, coloured and
// painted for each page from its descriptor.
#pragma once
#include <windows.h>

INT_PTR CALLBACK banner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK panel_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Prepares both strips for current_page: the banner's controls, title and
// subtitle, the sizes, colours and brushes; each strip shown or hidden.
void prepare_strips();
