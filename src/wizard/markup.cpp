/*
 * Turns tagged text into plain text, a list of format runs and a packed list of link targets. The
 * caller sizes the buffers with markup_room, then parse_markup copies the text between tags and
 * hands each '<' to the parser. The parser keeps one open position per tag, so different tags may
 * overlap freely. count_line_breaks_once may then shift the positions, once only, since a second
 * pass would subtract the breaks again.
 */
#include "wizard/markup.h"

#include <string.h>

#include "base/byte_order.h"

namespace {

struct TagText {
  const char* open;
  const char* close;
};

// Indexed by MarkupTag, so the order must match the enum. The tags must be lower case, because
// starts_with lowers only the text.
const TagText TAGS[TAG_COUNT] = {
    {"<b>", "</b>"},         {"<i>", "</i>"},         {"<u>", "</u>"},
    {"<s>", "</s>"},         {"<link=", "</link>"},   {"<fontsize=", "</font>"},
    {"<black>", "</black>"}, {"<white>", "</white>"}, {"<red>", "</red>"},
    {"<green>", "</green>"}, {"<blue>", "</blue>"},
};

// `text` starts with `tag`, compared without regard to case.
bool starts_with(const char* text, const char* tag) {
  for (; *tag; ++text, ++tag) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = (char)(c + ('a' - 'A'));
    if (c != *tag) return false;
  }
  return true;
}

void write_i32(uint8_t* p, int32_t v) { write_u32(p, (uint32_t)v); }

// The 4 bytes of the position, then the target with at least one zero, rounded up to 4: a length
// of 5 gives 4 + 8 = 12, and so does 4.
uint32_t link_entry_size(uint32_t target_length) { return 4 + ((target_length + 4) & ~3u); }

// A tag's open_at is -1 while it is closed. `target` points into the source text, which must stay
// valid until add_link copies it.
struct Parser {
  MarkupOutput* out;
  int32_t open_at[TAG_COUNT];
  const char* target;
  uint32_t target_length;
  uint32_t size;
  uint32_t links_used;

  void append(const char* text, uint32_t n) {
    memcpy(out->plain + out->plain_length, text, n);
    out->plain_length += n;
  }

  void record_run(int tag) {
    out->runs[out->run_count++] = {(uint8_t)tag, (uint32_t)open_at[tag], out->plain_length, size};
  }

  void add_link(uint32_t position) {
    uint8_t* entry = out->links + links_used;
    uint32_t n = link_entry_size(target_length);
    memset(entry, 0, n);
    write_i32(entry, (int32_t)position);
    memcpy(entry + 4, target, target_length);
    links_used += n;
    out->link_count++;
  }

  // After an opening tag's text: the link target or the size value up to
  // the next '>'. Returns where scanning goes on (the end when no '>').
  const char* read_argument(int tag, const char* p) {
    const char* close = strchr(p, '>');
    const char* end = close ? close : p + strlen(p);
    if (tag == TAG_LINK) {
      target = p;
      target_length = (uint32_t)(end - p);
    } else {
      // Characters other than digits are skipped: "12pt" gives 12, and no digits give 0.
      size = 0;
      for (const char* c = p; c < end; ++c)
        if (*c >= '0' && *c <= '9') size = size * 10 + (uint32_t)(*c - '0');
    }
    return close ? close + 1 : end;
  }

  // The text at `p` starts with '<'. Returns where scanning goes on.
  const char* take_tag(const char* p) {
    for (int tag = 0; tag < TAG_COUNT; ++tag) {
      if (starts_with(p, TAGS[tag].open)) {
        // A tag opened again while open keeps its first start, so "<b>a<b>b</b>" records one bold
        // run from 0 to 2.
        if (open_at[tag] < 0) open_at[tag] = (int32_t)out->plain_length;
        p += strlen(TAGS[tag].open);
        if (tag == TAG_LINK || tag == TAG_FONT_SIZE) p = read_argument(tag, p);
        return p;
      }
      if (starts_with(p, TAGS[tag].close)) {
        if (open_at[tag] < 0) break;  // no tag: the '<' is text
        record_run(tag);
        // An empty target leaves a run but no list entry.
        if (tag == TAG_LINK && target_length) {
          add_link((uint32_t)open_at[tag]);
          target_length = 0;
        }
        open_at[tag] = -1;
        return p + strlen(TAGS[tag].close);
      }
    }
    append(p, 1);
    return p + 1;
  }
};

}  // namespace

// Each recorded run uses up a "</" or is one of the TAG_COUNT left open at the end. A link entry
// takes at most target + 8 bytes, while its tags take target + 14 in the text, so length + 5 also
// holds the final -1.
MarkupRoom markup_room(const char* text) {
  uint32_t length = (uint32_t)strlen(text);
  uint32_t closing = 0;
  for (const char* p = text; (p = strstr(p, "</")) != nullptr; p += 2) ++closing;
  return {length + 1, closing + TAG_COUNT, length + 5};
}

void parse_markup(const char* text, MarkupOutput* out) {
  Parser parser = {out, {}, nullptr, 0, 0, 0};
  for (int32_t& at : parser.open_at) at = -1;
  out->plain_length = 0;
  out->run_count = 0;
  out->link_count = 0;
  const char* p = text;
  while (*p) {
    const char* lt = strchr(p, '<');
    if (!lt) {
      parser.append(p, (uint32_t)strlen(p));
      break;
    }
    parser.append(p, (uint32_t)(lt - p));
    p = parser.take_tag(lt);
  }
  // Tags still open run to the end of the text; an unclosed link gets a run but no target.
  for (int tag = 0; tag < TAG_COUNT; ++tag)
    if (parser.open_at[tag] >= 0) parser.record_run(tag);
  out->plain[out->plain_length] = 0;
  write_i32(out->links + parser.links_used, -1);
}

namespace {

// Counts the pairs that start before `position`: in "a\r\nb" the b at 3 has one before it and
// moves to 2.
uint32_t breaks_before(const char* plain, uint32_t length, uint32_t position) {
  uint32_t count = 0;
  for (uint32_t i = 0; i + 1 < length && i < position; ++i)
    if (plain[i] == '\r' && plain[i + 1] == '\n') ++count;
  return count;
}

}  // namespace

void count_line_breaks_once(MarkupOutput* out) {
  if (!memchr(out->plain, '\r', out->plain_length)) return;
  for (uint32_t i = 0; i < out->run_count; ++i) {
    MarkupRun& r = out->runs[i];
    r.start -= breaks_before(out->plain, out->plain_length, r.start);
    r.end -= breaks_before(out->plain, out->plain_length, r.end);
  }
  for (uint8_t* entry = out->links;;) {
    int32_t at = read_i32(entry);
    if (at == -1) return;
    write_i32(entry, at - (int32_t)breaks_before(out->plain, out->plain_length, (uint32_t)at));
    // The target's closing zero lets strlen recover the entry's size.
    entry += link_entry_size((uint32_t)strlen((const char*)entry + 4));
  }
}

// Matches only the exact start of a link, not a position inside it.
const char* find_link_target(const uint8_t* links, int32_t position, uint32_t* length) {
  for (const uint8_t* entry = links;;) {
    int32_t at = read_i32(entry);
    if (at == -1) return nullptr;
    const char* target = (const char*)entry + 4;
    uint32_t n = (uint32_t)strlen(target);
    if (at == position) {
      *length = n;
      return target;
    }
    entry += link_entry_size(n);
  }
}
