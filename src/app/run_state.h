// RunState: the one process-wide record of a run. Every subsystem reads and
// writes it; it is zero-initialised except where start-up says otherwise.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/item_list.h"
#include "orvex/format.h"
#include "package/header_records.h"
#include "package/message_table.h"

constexpr uint32_t PATH_SIZE = 260;
constexpr uint32_t ITEM_PATH_SIZE = 520;

constexpr int COMMAND_CANCEL = 2;
constexpr UINT WM_INSTANCE_QUERY = WM_APP + 1;

// What the package keeps for one language.
struct LanguageSlot {
  uint8_t* messages;
  uint32_t messages_size;
  MessageTable table;  // resolved from `messages`
  uint8_t* items;
  uint32_t items_size;
  uint8_t* uninstall_registry;
  uint32_t uninstall_registry_size;
};

struct RunState {
  // Process and windows.
  HINSTANCE instance;
  HWND main_window;
  HWND wizard_dialog;
  int screen_width;
  int screen_height;
  uint32_t instance_key;
  int another_instance;  // start-up found the same file running

  // Windows version.
  uint32_t os_kind;
  int is_nt;
  int is_nt4;
  int is_nt6;

  // Libraries.
  HMODULE rich_edit_module;
  int rich_edit_v2;
  HMODULE theme_module;
  HRESULT(WINAPI* set_theme_app_properties)(DWORD);

  // Switches.
  int resume_language_number;
  int is_temp_copy;
  int register_unchanged;
  int no_relaunch;
  int accept_damaged;
  int launch_at_end;

  // Paths (allocated zero-filled by start-up).
  char* source_path;
  char* package_path;
  char* destination_dir;
  char* language_dirs[orvex::MAX_LANGUAGES];
  char* item_path;
  char* scratch_path;
  char* error_argument;
  char* uninstaller_path;
  char* uninstaller_dir;

  // Set by resolve_destination when the item's path did not fit (item_path
  // is then empty); the start of the refused path is kept for the report.
  int destination_too_long;
  char refused_destination[PATH_SIZE];

  // Package.
  int package_loaded;
  uint8_t* setup_header;
  uint32_t setup_header_size;
  SetupHeader header;        // decoded from setup_header
  const uint8_t* pages[orvex::PAGE_SLOTS];  // page descriptors by page number; slot 10 built in
  uint8_t* page_pictures;
  uint32_t page_pictures_size;
  uint8_t* background_picture;
  uint32_t background_picture_size;
  uint8_t* background_text;
  uint32_t background_text_size;
  uint8_t* background_text_style;
  uint32_t background_text_style_size;
  uint8_t* uninstaller_image;
  uint32_t uninstaller_length;
  LanguageSlot languages[orvex::MAX_LANGUAGES];
  int language_count;
  int current_language;
  const MessageTable* active_messages;
  uint32_t item_count;
  uint8_t* first_item;  // ItemRecord of the active list
  int single_page_mode;
  uint16_t single_page;
  uint8_t* search_buffer;
  uint32_t search_buffer_size;
  uint32_t first_chunk_offset;

  // Data area.
  HANDLE data_handle;
  int volume_number;
  uint32_t volume_base;
  uint32_t volume_length;
  uint32_t remaining;
  uint32_t data_start;
  uint32_t first_part_length;  // length of part 0, from the end chunk
  uint32_t stream_detail;
  int32_t pump_countdown;

  // Installation.
  ItemRecord next_item;
  int item_index;  // -1 before the first record
  int installation_running;
  int directory_accepted;
  HWND page_window;  // the wizard's current page; the progress display looks in it

  // Run outcome.
  int result_code;
  int restart_state;
  int user_aborted;
  int wizard_command;
  const uint8_t* screen_saver_item;
  int launch_counter;
};

extern RunState run_state;

// Sets the initial values that are not zero.
void reset_run_state();

// Frees the RunState paths and the libraries start-up loaded.
void release_run_state();
