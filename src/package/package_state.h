// The package's part of RunState: the loaded chunks, the languages and the
// read state of the data area. Chunk buffers are allocated by the package
// reader and freed by release_package; the comments name who writes each
// field.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/base_state.h"
#include "orvex/format.h"
#include "package/header_records.h"
#include "package/item_list.h"
#include "package/message_table.h"

// What the package keeps for one language: its chunks, read by the package
// reader (handle_message_table, handle_language_chunk); the table resolved
// by prepare_message_table (languages.cpp).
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
  // Chunks: the package reader (package_reader.cpp: load_package and the
  // chunk handlers; release_package clears them); header and pages are
  // decoded by resolve_page_table (setup_header.cpp).
  bool package_loaded;
  uint8_t* setup_header;
  uint32_t setup_header_size;
  SetupHeader header;                       // decoded from setup_header
  const uint8_t* pages[orvex::PAGE_SLOTS];  // page descriptors by page number; slot 10 built in
  uint8_t* page_pictures;
  uint32_t page_pictures_size;
  uint8_t* picture_doubles;  // CHUNK_PICTURE_DOUBLES; null without one
  uint32_t picture_doubles_size;
  uint8_t* background_picture;
  uint32_t background_picture_size;
  uint8_t* background_text;
  uint32_t background_text_size;
  uint8_t* background_text_style;
  uint32_t background_text_style_size;
  uint8_t* uninstaller_image;
  uint32_t uninstaller_length;
  uint8_t* volume_digests;  // the digest chunk, checked by handle_volume_digests
  uint32_t volume_digests_size;
  uint8_t* product_entry;  // CHUNK_PRODUCT_ENTRY, ends with a zero; null without one
  uint32_t product_entry_size;
  uint32_t install_scope;       // SCOPE_ bits of CHUNK_INSTALL_SCOPE; 0 without one
  uint32_t architecture;        // orvex::ARCH_X64 or 0: handle_architecture
  uint8_t* architecture_chunk;  // CHUNK_ARCHITECTURE, checked by handle_architecture
  uint32_t architecture_chunk_size;
  uint32_t lzma_dictionary;  // CHUNK_LZMA_DICTIONARY's value; 0 without one
  bool single_page_mode;     // single_page_mode, single_page: handle_single_page
  uint16_t single_page;
  // The table a run starts in without a choice: the single page's, else 0
  // (load_package).
  int default_language;
  // CHUNK_LANGUAGE_CHOICE, checked against the tables by load_package; null
  // without one (and in the resume after a restart, which keeps its language).
  uint8_t* language_choice;
  uint32_t language_choice_size;
  // locate_package; the relaunch's own search of the chunks frees it too.
  uint8_t* search_buffer;
  uint32_t search_buffer_size;
  uint32_t first_chunk_offset;  // locate_package

  // Languages. language_count: handle_message_table. Each folder slot is
  // allocated by prepare_message_table, filled with the language's default
  // by find_default_folders (system/default_folder.cpp) and keeps what the
  // user typed when select_language leaves the language.
  LanguageSlot languages[orvex::MAX_LANGUAGES];
  char* language_dirs[orvex::MAX_LANGUAGES];
  int language_count;
  // The active language and what follows from it: select_language (languages.cpp).
  int current_language;
  const MessageTable* active_messages;
  uint32_t item_count;
  uint8_t* first_item;  // ItemRecord of the active list

  // Data area: its reader (data_area.cpp); the package reader sets the
  // first part's bounds (handle_end) and start_installation rewinds
  // volume_number.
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
