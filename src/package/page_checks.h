// Whether a language's page sequence can be run against the page table
// (pure): the reader refuses a package whose sequence fails, and the
// builder's verify reports the same entries.
#pragma once
#include <stdint.h>

#include "orvex/message_table_format.h"
#include "orvex/setup_header_format.h"

struct PageSequenceCheck {
  // The kinds of the entries before the end mark that name a page without
  // a layout (the built-in closing page always has one), in order.
  uint8_t missing[orvex::MT_PAGE_SEQUENCE_SIZE];
  uint32_t missing_count;
  // Some entry names a page kind 0 to 6 that has a layout.
  bool shows_a_page;
};

// Reads up to MT_PAGE_SEQUENCE_SIZE entries of `sequence`, completed or not.
PageSequenceCheck check_page_sequence(const uint8_t* sequence,
                                      const uint8_t* const pages[orvex::PAGE_SLOTS]);

// The wizard passes over a single entry without a layout when the rest of
// the sequence shows a page; more than one, or one with nothing else to
// show, is a damaged sequence.
bool page_sequence_whole(const PageSequenceCheck& check);
