/*
 * Collects the entries of a page sequence that have no layout, then judges from that tally whether
 * the sequence can run.
 */
#include "package/page_checks.h"

#include "orvex/pages.h"

using namespace orvex;

PageSequenceCheck check_page_sequence(const uint8_t* sequence,
                                      const uint8_t* const pages[PAGE_SLOTS]) {
  PageSequenceCheck c = {};
  for (uint32_t i = 0; i < MT_PAGE_SEQUENCE_SIZE && sequence[i] != MT_PAGE_SEQUENCE_END; ++i) {
    uint8_t kind = sequence[i];
    if (kind == BUILTIN_PAGE) continue;
    // The range test comes first, so a kind past the table never indexes pages.
    if (kind >= PAGE_SLOTS || !pages[kind])
      c.missing[c.missing_count++] = kind;
    else if (kind < PAGE_KIND_COUNT)
      c.shows_a_page = true;
  }
  return c;
}

bool page_sequence_whole(const PageSequenceCheck& check) {
  return check.missing_count == 0 || (check.missing_count == 1 && check.shows_a_page);
}
