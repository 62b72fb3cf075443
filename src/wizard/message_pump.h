#pragma once

// Processes the messages waiting for the program's windows and returns at
// once (the wizard stays responsive during long operations).
void pump_messages();
