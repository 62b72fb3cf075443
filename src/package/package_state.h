// The package's part of RunState: the loaded chunks, the languages and the
// read state of the data area. Chunk buffers are allocated by the package
// reader and freed by release_package.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/base_state.h"
#include "orvex/format.h"
#include "package/header_records.h"
#include "package/item_list.h"
#include "package/message_table.h"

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

struct PackageState : BaseState {
  // Chunks.
  bool package_loaded;
  uint8_t* setup_header;
  uint32_t setup_header_size;
  SetupHeader header;                       // decoded from setup_header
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
  bool single_page_mode;
  uint16_t single_page;
  uint8_t* search_buffer;
  uint32_t search_buffer_size;
  uint32_t first_chunk_offset;

  // Languages.
  LanguageSlot languages[orvex::MAX_LANGUAGES];
  char* language_dirs[orvex::MAX_LANGUAGES];
  int language_count;
  int current_language;
  const MessageTable* active_messages;
  uint32_t item_count;
  uint8_t* first_item;  // ItemRecord of the active list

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
};

extern PackageState& package_state;

// The package shows one page only (its single-page chunk names it).
inline bool in_single_page() {
  return package_state.single_page_mode && package_state.single_page != 0xFFFF;
}
