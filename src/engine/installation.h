// The installation loop: one item per install_step while the wizard keeps
// running between the calls; kept temporary files are completed after it.
#pragma once

// Prepares the run: folder checks, the overwrite questions before the first
// write, the data area. 1 when the loop may start; 0 with result_code set.
int start_installation();

// Installs the next item. 1 after an item was dealt with; 0 when none is
// left, when it failed (result_code set) or when the user stopped the run
// (wizard_command COMMAND_CANCEL, result_code not set).
int install_step();

// Puts in place (or schedules) every record that still has a kept
// temporary file.
void finish_pending_items();

// A confirmed stop: closes the data area, deletes the kept temporary files,
// ends the installation. Files already in place stay.
void abort_installation();

// The installation without an installation page: start, every step with
// the window messages processed in between, then the end of the
// installation.
void install_without_progress();

// Creates the folders of a path; the text after its last backslash is taken
// for a file name. 0 when every folder exists or was made, 1 when one could
// not be made, -1 without memory.
int create_folder_path(const char* path);

// Progress display on the installation page, while it exists.
void set_progress(int percent);
void show_current_file(const char* path);
