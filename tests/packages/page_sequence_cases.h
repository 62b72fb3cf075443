// Page sequences against the layouts a package holds: the reader refuses a
// sequence that names more than one page without a layout, or that shows no
// page besides the closing one, and passes over a single such entry. The
// generator writes one setup per case (page_sequence_exe(N) of
// test_package_names.h); the Windows tests load and run them. Plain data,
// shared by both.
#pragma once
#include <stdint.h>

#include <vector>

namespace page_sequences {

struct Case {
  const char* what;
  std::vector<uint8_t> layouts;   // page kinds that have a layout
  std::vector<uint8_t> sequence;  // as stored, before the closing page is added
  bool loads;
};

inline const Case CASES[] = {
    {"eleven pages without layouts", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}, false},
    {"only an unknown kind", {}, {12}, false},
    {"two pages without layouts", {0, 6}, {0, 2, 9, 6}, false},
    {"a kind without procedure and an unknown kind", {7}, {7, 12}, false},
    {"one unknown kind among pages", {0, 6}, {0, 12, 6}, true},
    {"one page without a layout among pages", {0, 3}, {0, 2, 3}, true},
    {"no pages but the closing one", {}, {}, true},
};
constexpr int CASE_COUNT = sizeof CASES / sizeof CASES[0];

}  // namespace page_sequences
