#include "package/setup_header.h"

#include "orvex/pages.h"
#include "package/package_state.h"

using namespace orvex;

namespace {

// The built-in closing page, kept behind its two marker bytes.
const uint8_t builtin_page[2 + BUILTIN_PAGE_SIZE] = {BUILTIN_PAGE_MARKER[0], BUILTIN_PAGE_MARKER[1],
                                                     ORVEX_BUILTIN_PAGE_BYTES};

}  // namespace

const uint8_t* builtin_page_descriptor() {
  // The descriptor follows the first marker pair of the engine's data.
  const uint8_t* p = builtin_page;
  while (!(p[0] == BUILTIN_PAGE_MARKER[0] && p[1] == BUILTIN_PAGE_MARKER[1])) ++p;
  return p + 2;
}

bool resolve_page_table() {
  PackageState& s = package_state;
  return resolve_setup_header(s.setup_header, s.setup_header_size, builtin_page_descriptor(),
                              &s.header, s.pages);
}
