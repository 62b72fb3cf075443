// The message loops of the engine, all in this file.
#pragma once

// Processes the messages waiting for the program's windows and returns at
// once (the wizard stays responsive during long operations). A quit is
// left for wait_for_quit.
void pump_messages();

// Dispatches messages until the quit that ends the run.
void wait_for_quit();

// Test hook: called at the start of every pump while set (null: none). The
// probe counts pumps with it and stops an installation the way a confirmed
// Cancel does.
void set_pump_hook(void (*hook)(void* context), void* context);
