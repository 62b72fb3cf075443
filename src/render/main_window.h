// The main window class of the engine.
#pragma once
#include <windows.h>

constexpr const char* MAIN_WINDOW_CLASS = "OrvexClass";
constexpr int ICON_MAIN = 800;

// The single-instance query: the main window answers it, with wParam 1 and
// lParam 2, by returning the key of its own file path.
constexpr UINT WM_INSTANCE_QUERY = WM_APP + 1;

bool register_main_window_class();
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
