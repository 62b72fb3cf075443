#include "package/setup_header.h"

#include "app/run_state.h"
#include "package/package_reader.h"

bool resolve_page_table() {
  RunState& s = run_state;
  return resolve_setup_header(s.setup_header, s.setup_header_size, builtin_page_descriptor(),
                              &s.header, s.pages);
}
