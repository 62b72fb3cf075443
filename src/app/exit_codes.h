// The exit codes of setup.exe, the contract with those who run it (the
// README's table): 0, the result code of a failed installation (1 to 31),
// or one of these.
#pragma once

constexpr int EXIT_INSTALLED = 0;
// The package, its language or the run could not start.
constexpr int EXIT_NOT_STARTED = -1;
// Installed, but a restart is needed to complete it (a silent run never
// restarts by itself).
constexpr int EXIT_RESTART_NEEDED = -2;
// The log that /L names cannot be opened: nothing else was done.
constexpr int EXIT_LOG_UNAVAILABLE = -3;
