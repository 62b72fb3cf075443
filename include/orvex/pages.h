// Page kinds, their names in project files and reports, and the built-in
// closing page's descriptor. Shared by engine and builder.
#pragma once
#include <stdint.h>

#include "orvex/setup_header_format.h"

namespace orvex {

// Page kinds: the page numbers of the page table and of page sequences.
constexpr int PAGE_WELCOME = 0;
constexpr int PAGE_INFORMATION = 1;
constexpr int PAGE_LICENCE = 2;
constexpr int PAGE_DIRECTORY = 3;
constexpr int PAGE_CONFIRMATION = 4;
constexpr int PAGE_INSTALLATION = 5;
constexpr int PAGE_FINISH = 6;
constexpr int PAGE_KIND_COUNT = 7;  // kinds 0 to 6; 7 to 9 have none, 10 is BUILTIN_PAGE

// A page kind is also its message group: a page of kind n takes its banner
// title and subtitle from texts (n, 0) and (n, 1), its page texts (controls
// ID_TEXT1 to ID_TEXT4) from (n, 2) to (n, 5) and its own messages from the
// rest of group n. So groups 0 to 6 belong to the pages, and a kind 7 or 8
// could have no texts of its own: group 7 is the general messages
// (MT_GROUP_GENERAL: the product title, the prompts, and each result code's
// message at the code's index) and group 8 the button captions
// (MT_GROUP_BUTTONS). Group 9 has its slot in every table but nothing reads
// it. The closing page (kind 10) has no group (there are MT_GROUP_COUNT = 10):
// its texts read as empty, and it shows its own.

// Names of kinds 0 to 6, by kind.
constexpr const char* PAGE_NAMES[PAGE_KIND_COUNT] = {
    "welcome", "information", "licence", "directory", "confirmation", "installation", "finish"};
constexpr const char* BUILTIN_PAGE_NAME = "closing";

// The engine keeps its closing page's descriptor behind these two bytes.
constexpr uint8_t BUILTIN_PAGE_MARKER[2] = {0xFE, 0xFB};

// The closing page's descriptor (PAGE_DESCRIPTOR_SIZE bytes, then its one
// control record), as the engine carries it for slot 10.
constexpr uint32_t BUILTIN_PAGE_SIZE = 88;
#define ORVEX_BUILTIN_PAGE_BYTES                                                                  \
  0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, \
      0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   \
      0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,   \
      0x00, 0x00, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x64, 0x00, 0x44,   \
      0x08, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,   \
      0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00
constexpr uint8_t BUILTIN_PAGE_DESCRIPTOR[BUILTIN_PAGE_SIZE] = {ORVEX_BUILTIN_PAGE_BYTES};

}  // namespace orvex
