// The page loop: the language's page sequence walked with Next, Back and
// Cancel, each page a modeless dialog with its own message loop, the
// installation driven in slices while its page is shown.
#pragma once

// Runs the page loop until it ends; in single-page mode the one page's
// command is returned.
int run_wizard();

// Makes `kind` the next page: the running page ends with Next and the loop
// goes on there. Nothing changes when the sequence has no such page.
void jump_to_page(int kind);

// True when the active page sequence holds `kind` and the loop can show it
// (it has a layout).
bool sequence_shows(int kind);

// The installation page alone, with no button, until the installation has
// ended (a silent run with progress).
void run_installation_page();
