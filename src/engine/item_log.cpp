/*
 * Words one log line for an item from the record's flags and status plus the path in the shared
 * engine state. That path must still belong to the record when log_item_outcome is called, so the
 * call has to come before the next item's destination is resolved.
 */
#include "engine/item_log.h"

#include "base/install_log.h"
#include "engine/engine_state.h"

using namespace orvex;

namespace {

const char* outcome(uint16_t status) {
  switch (status) {
    case STATUS_INSTALLED:
      return "installed";
    case STATUS_UPDATED:
      return "replaced";
    case STATUS_UNCHANGED:
      return "left as it was";
    case STATUS_AT_RESTART:
      return "replaced at the next restart";
    case STATUS_CANNOT_REPLACE:
      return "cannot be replaced";
    case STATUS_PENDING:
      return "written, put in place at the end";
    default:
      return "dealt with";
  }
}

}  // namespace

// The reasons for passing over are tested before the kinds of item, so a folder for another
// Windows version is logged as passed over, not as made. The status counts only for a file that
// reaches the last branch.
void log_item_outcome(ItemRecord record, bool uninstaller) {
  const EngineState& s = engine_state;
  uint32_t flags = item_flags(record);
  if (flags & ITEM_IN_SOURCE_FOLDER)
    log_line("item %s: passed over (in the source folder)", s.item_path);
  else if (!(flags & s.os_kind))
    log_line("item %s: passed over (for another Windows version)", s.item_path);
  else if (flags & ITEM_FOLDER)
    log_line("folder %s: made", s.item_path);
  else if (uninstaller)
    log_line("uninstaller %s: written", s.item_path);
  else
    log_line("file %s: %s", s.item_path, outcome(item_status(record)));
}
