/*
 * Collects counts and ready-made text lines while the removal runs, then joins them into one
 * message. The three report functions differ only in the counter they raise, and pending also sets
 * the restart mark.
 */
#include "uninstaller/removal_report.h"

#include <string.h>

#include "base/message_format.h"

namespace {

void append(char* out, size_t size, const char* text) {
  size_t used = strnlen(out, size);
  size_t n = strlen(text);
  // Cuts the text so the closing zero still fits: size 10 with 7 used takes 2 characters and puts
  // the zero at index 9.
  if (used + n >= size) n = used + 1 < size ? size - used - 1 : 0;
  memcpy(out + used, text, n);
  out[used + n] = 0;
}

void list_line(RemovalReport* report, const char* text, const char* path) {
  if (report->listed == REPORT_LINES) return;
  char line[600];
  fill_message(line, sizeof line, text, path);
  size_t used = strlen(report->lines);
  // Two more for the line break. A line goes in whole or not at all; its element is still counted.
  if (used + strlen(line) + 2 >= REPORT_SIZE) return;
  append(report->lines, REPORT_SIZE, line);
  append(report->lines, REPORT_SIZE, "\r\n");
  ++report->listed;
}

}  // namespace

void report_left(RemovalReport* report, const char* text, const char* path) {
  ++report->left;
  list_line(report, text, path);
}

void report_pending(RemovalReport* report, const char* text, const char* path) {
  ++report->pending;
  report->restart = true;
  list_line(report, text, path);
}

void report_kept(RemovalReport* report, const char* text, const char* path) {
  ++report->kept;
  list_line(report, text, path);
}

void compose_summary(const RemovalReport& report, const char* done, const char* incomplete,
                     const char* restart, char* out, size_t size) {
  if (size == 0) return;
  out[0] = 0;
  // Only left elements make the result incomplete; pending and kept ones do not.
  append(out, size, report.left ? incomplete : done);
  if (report.restart) {
    append(out, size, "\r\n\r\n");
    append(out, size, restart);
  }
  if (report.listed) {
    append(out, size, "\r\n\r\n");
    append(out, size, report.lines);
    // With 14 elements counted and 12 listed, the dots tell that more exist.
    if (report.left + report.pending + report.kept > report.listed) append(out, size, "...\r\n");
  }
}
