#include "package/setup_header.h"

#include "app/run_state.h"
#include "package/byte_order.h"
#include "package/package_reader.h"

bool resolve_page_table() {
  RunState& s = run_state;
  if (s.setup_header_size < HDR_FIXED_SIZE) return false;
  for (int n = 0; n < BUILTIN_PAGE; ++n) {
    uint32_t offset = read_u32(s.setup_header + HDR_OFFSET_PAGES + 4 * n);
    if (offset >= s.setup_header_size) return false;
    s.pages[n] = offset ? s.setup_header + offset : nullptr;
  }
  s.pages[BUILTIN_PAGE] = builtin_page_descriptor();
  return true;
}
