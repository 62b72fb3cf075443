// Removing what the chain lists, in its order, and the uninstaller itself.
#pragma once
#include <stdint.h>

#include "uninstaller/removal_order.h"

// Before anything is removed: while a file marked for the check is in use,
// asks to retry or cancel. False when the user cancelled.
bool check_files_in_use();

// Runs the steps; the outcome is in uninstall_run.report.
void run_removal(const RemovalStep* steps, uint32_t count);

// Last: the uninstaller's own file, once the first process has ended (or,
// run in place, at the next restart), the file beside it that held its
// chain (a signed one's), then its folder when empty.
void remove_uninstaller();
