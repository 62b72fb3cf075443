// The message loops of the engine, all in this file.
#pragma once

// Processes the thread's pending messages; with `wait` it first waits for
// one. A quit ends the running page as Cancel (it is consumed). Messages go
// through the dialog navigation of the wizard's windows.
void pump_messages(bool wait);

// The pump of long operations below the wizard: it never waits, and it looks
// at the queue at most every few milliseconds however often it is called.
void keep_windows_alive();

// Dispatches messages until the quit that ends the run.
void wait_for_quit();

// Test hook: called at the start of every pump while set (null: none). The
// probe counts pumps with it and stops an installation the way a confirmed
// Cancel does.
void set_pump_hook(void (*hook)(void* context), void* context);
