// What every page of the wizard shares: the base procedure that makes its
// controls, the common set-up, and the page kinds' procedures.
#pragma once
#include <windows.h>
#include <stdint.h>

// Name of the page window's property that holds its kind + 1 (for tools
// that drive the wizard).
constexpr const char* PAGE_KIND_PROPERTY = "OrvexPageKind";

// Creates the page's controls from its descriptor, places the page, makes
// its brushes and colours its controls; every page procedure ends with it.
INT_PTR CALLBACK page_base_procedure(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

// The set-up every page makes when its dialog is initialised: captions, the
// standard texts and the buttons (a button_mask value).
void init_page(HWND page, uint32_t buttons);

// A page procedure returns it for a button-bar command it handled itself.
INT_PTR consume_command(HWND page);

// The directory page's space figures, and the shell's folder browser (true
// when a folder was chosen into `path`, PATH_SIZE bytes).
void show_disk_space(HWND page);
bool browse_for_folder(HWND owner, char* path);

INT_PTR CALLBACK welcome_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK information_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK licence_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK directory_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK confirmation_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK installation_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK finish_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK closing_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
