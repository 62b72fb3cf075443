// The tag language of the wizard's texts (pure): "<b>", "<i>", "<u>", "<s>",
// "<link=target>", "<fontsize=n>" and five colours, each with its closing
// tag. Parsing removes the tags and records what the tagged ranges get;
// malformed markup never fails: unknown tags and unmatched closing tags stay
// as text, unclosed tags run to the end, and a link or size tag without its
// '>' swallows the rest of the text.
#pragma once
#include <stdint.h>

// Tag numbers, in the order they are tried.
enum MarkupTag : uint8_t {
  TAG_BOLD,
  TAG_ITALIC,
  TAG_UNDERLINE,
  TAG_STRIKE,
  TAG_LINK,
  TAG_FONT_SIZE,
  TAG_BLACK,
  TAG_WHITE,
  TAG_RED,
  TAG_GREEN,
  TAG_BLUE,
  TAG_COUNT
};

struct MarkupRun {
  uint8_t tag;
  uint32_t start;  // character positions in the plain text, end exclusive
  uint32_t end;
  uint32_t size;  // the font size value current when the run was recorded
};

// Where one parse writes, sized by markup_room from the text.
struct MarkupOutput {
  char* plain;  // plain_room bytes
  uint32_t plain_length;
  MarkupRun* runs;  // run_room records
  uint32_t run_count;
  // Link list: entries of an i32 position and the target, zero-terminated
  // and padded with zeros to a multiple of 4; ended by position -1.
  uint8_t* links;  // link_room bytes
  uint32_t link_count;
};

struct MarkupRoom {
  uint32_t plain_room;
  uint32_t run_room;
  uint32_t link_room;
};

// What a parse of `text` needs at most.
MarkupRoom markup_room(const char* text);

// Parses `text` into buffers of at least the sizes markup_room gave.
void parse_markup(const char* text, MarkupOutput* out);

// Rich edit 2.0 keeps a line break "\r\n" as one character: moves every
// run and link position of a parsed text to that count.
void count_line_breaks_once(MarkupOutput* out);

// The target of the link entry that starts at `position` in a link list;
// null when there is none. `length` receives the target's length.
const char* find_link_target(const uint8_t* links, int32_t position, uint32_t* length);
