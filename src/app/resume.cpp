/*
 * Scans the item list for programs that must wait for a restart, and in the copy started
 * afterwards reloads the package and runs them in stage order.
 */
#include "app/resume.h"

#include "app/architecture.h"
#include "app/run_log.h"
#include "app/run_state.h"
#include "engine/programs.h"
#include "package/item_list.h"
#include "package/languages.h"
#include "package/package_reader.h"
#include "system/default_folder.h"

using namespace orvex;

bool needs_resume_after_restart() {
  const RunState& s = run_state;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; record && i < s.item_count; ++i, record = next_record(record)) {
    uint32_t flags = item_flags(record);
    uint32_t stage = flags & ITEM_STAGE_MASK;
    if (stage == 0) continue;
    if (stage == STAGE_1 || stage == STAGE_2) {
      if (flags & ITEM_AFTER_RESTART) return true;
      continue;
    }
    // A later stage counts even without the after-restart flag.
    return true;
  }
  return false;
}

bool resume_after_restart() {
  RunState& s = run_state;
  if (!load_package() || !accept_architecture()) return false;
  find_default_folders();
  // A number the package has no language for names nothing to resume.
  if (s.resume_language_number > s.language_count) return false;
  // /B counts languages from 1, the list from 0: current_language 1 was registered as /B2 and
  // becomes 1 again here.
  select_language(s.resume_language_number - 1);
  log_package();
  run_programs(STAGE_1, RUN_ALL, false);
  run_programs(STAGE_2, RUN_ALL, false);
  run_programs(STAGE_3, RUN_ALL, false);
  return true;
}
