/*
 * Hands the install loop a table of functions for registering components, counting shared files
 * and handling fonts. Three of them are wrappers that do the work first and then log its result.
 */
#include "system/integration_hooks.h"

#include "base/install_log.h"
#include "engine/engine_state.h"
#include "engine/installation.h"
#include "system/components.h"
#include "system/fonts.h"
#include "system/self_register.h"

namespace {

// The calls of the install loop, each followed by its line in the log.

bool logged_component(ItemRecord record) {
  bool stored = register_component(record);
  // The item's status picks the wording, since a true result covers both immediate registration
  // and a stored restart command.
  bool later = item_status(record) == orvex::STATUS_AT_RESTART;
  log_line("component %s: %s", engine_state.item_path,
           !stored ? "registration for the restart not stored"
           : later ? "registered at the next restart"
                   : "registered");
  return stored;
}

void logged_shared_file(const char* path) {
  register_shared_file(path);
  log_line("shared file %s: counted", path);
}

bool logged_font(const char* path) {
  bool installed = install_font(path);
  log_line("font %s: %s", path, installed ? "installed" : "not installed");
  return installed;
}

// Static, so the address passed on stays valid after install_integration_hooks returns. The
// entries are positional and must follow the member order of ItemIntegration.
const ItemIntegration item_integration = {logged_component, logged_shared_file, logged_font,
                                          remove_font, self_register};

}  // namespace

void install_integration_hooks() { set_item_integration(&item_integration); }
