// The main window class of the engine.
#pragma once
#include <windows.h>

constexpr const char* MAIN_WINDOW_CLASS = "OrvexClass";
constexpr int ICON_MAIN = 800;

bool register_main_window_class();
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
