// What a removal did, for the closing message (pure): how much went, and
// the elements left with the reason for each.
#pragma once
#include <stddef.h>
#include <stdint.h>

constexpr uint32_t REPORT_LINES = 12;  // left elements named in the message
constexpr uint32_t REPORT_SIZE = 2048;

struct RemovalReport {
  uint32_t removed;
  uint32_t left;     // elements that stay
  uint32_t pending;  // elements removed at the next start of Windows
  uint32_t kept;     // shared files other programs still use, or the user kept
  bool restart;
  uint32_t listed;
  char lines[REPORT_SIZE];
};

// Counts one element left, named by `text` with `path` in place of its %s;
// the first REPORT_LINES elements left or pending are listed as far as
// they fit.
void report_left(RemovalReport* report, const char* text, const char* path);

// The same for an element whose removal waits for the next restart.
void report_pending(RemovalReport* report, const char* text, const char* path);

// The same for a shared file that stays on purpose.
void report_kept(RemovalReport* report, const char* text, const char* path);

// The closing message: `done` or (when something was left) `incomplete`,
// `restart` when a restart is needed, then the listed elements.
void compose_summary(const RemovalReport& report, const char* done, const char* incomplete,
                     const char* restart, char* out, size_t size);
