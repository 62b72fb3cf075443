// The installation loop: one item per install_step while the wizard keeps
// running between the calls; kept temporary files are completed after it.
#pragma once
#include "package/item_list.h"

// What the installation shows while it runs; the window code installs it.
struct InstallDisplay {
  void (*progress)(int percent);
  void (*current_file)(const char* path);
};
void set_install_display(const InstallDisplay* display);

// What an installed item leaves in the system besides its file: shared-file
// counters, fonts, component registration. The system-integration code
// installs it at start-up; without it files are only put in place.
struct ItemIntegration {
  // False when a registration for the next start could not be stored.
  bool (*register_component)(ItemRecord record);
  void (*register_shared_file)(const char* path);
  bool (*install_font)(const char* path);
  void (*remove_font)(const char* path);
  void (*self_register)(const char* path, bool do_register);
};
void set_item_integration(const ItemIntegration* integration);

// Prepares the run: folder checks, the overwrite questions before the first
// write, the data area. True when the loop may start; false with
// result_code set.
bool start_installation();

// Installs the next item. True after an item was dealt with; false when
// none is left, when it failed (result_code set) or when the user stopped
// the run (wizard_command COMMAND_CANCEL, result_code not set).
bool install_step();

// Puts in place (or schedules) every record that still has a kept
// temporary file.
void finish_pending_items();

// True when an item of the active list could not be replaced: the
// installation did not complete although no step failed.
bool any_item_not_replaced();

// Deletes the kept temporary file of every record that has one.
void discard_temporary_files();

// A confirmed stop: closes the data area, deletes the kept temporary files,
// ends the installation. Files already in place stay.
void abort_installation();
