// The first process hands the run to a copy of the program in the
// temporary folder, so that the uninstaller's own file and folder can go:
// the copy inherits the first process's handle (to wait for its end), the
// write end of a pipe (to report its exit code, which the first process
// then ends with) and the read end of a pipe that carries the path of the
// uninstaller's own file. Nothing a caller can type names them.
#pragma once

// Copies the program, starts the copy and waits for its exit code. False
// when no copy could be started (the run then goes on in place).
bool hand_over(int* exit_code);

// In the copy: reads the uninstaller's own path (PATH_SIZE bytes) from the
// inherited pipe. False when there is no such pipe or it holds no whole
// absolute path.
bool receive_hand_over(char* original);

// In the copy: reports the exit code to the first process.
void report_to_first_process(int exit_code);

// In the copy: its own file (and its folder of its own) go at the next
// restart.
void schedule_own_deletion();
