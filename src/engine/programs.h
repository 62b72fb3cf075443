// Programs to run and documents to open at the stages of a run: items of
// the active list started as programs (a Windows Installer package through
// msiexec) or opened with the program of their file type.
#pragma once
#include <windows.h>
#include <stdint.h>

// Which items a pass starts.
enum ProgramKinds : int {
  RUN_ALL = 0,
  RUN_PROGRAMS = 1,   // documents are passed over
  RUN_DOCUMENTS = 2,  // programs are passed over
};

// What the wizard does while the engine waits for a program: keep its
// windows answering, and disable its buttons (each may be null). The wizard
// installs it; without it the wait only watches the program.
struct ProgramWait {
  void (*keep_alive)();
  void (*enable_buttons)(bool enabled);
};
void set_program_wait(const ProgramWait* wait);

// Starts the items of the active list whose stage is `stage` (STAGE_1 to
// STAGE_4) and whose kind `kinds` takes. `after_install` is true in a
// normal run and false in the run that resumes after a restart: while a
// restart is pending, items marked ITEM_AFTER_RESTART (and every item of
// STAGE_3 and the programs of STAGE_4) wait for that run. Does nothing in
// single-page mode. A program that does not start and a document that is
// missing or has no program are passed over.
void run_programs(uint32_t stage, ProgramKinds kinds, bool after_install);

// Starts a program (parameters: null or empty for none); with `wait`,
// returns when it has ended, keeping the wizard alive meanwhile. False when
// it did not start.
bool run_program(const char* path, const char* parameters, bool wait);

// Starts a program in its own folder (when the path names one) and hands
// out its process handle, which the caller closes. A command line that does
// not fit COMMAND_LINE_SIZE is refused, not cut: false, and no handle.
bool start_program(const char* path, const char* parameters, HANDLE* process);

// True while the process has not ended.
bool process_running(HANDLE process);

// Opens a file or a web address with its program; when the shell cannot,
// with the open command of the file type `extension` names (".txt"). False
// when neither started anything.
bool open_document(const char* path, const char* extension);

// Opens `path` with the open command registered for `extension` under
// HKEY_CLASSES_ROOT, the fallback of open_document.
bool open_with_file_type(const char* path, const char* extension);

// The default value of a key into `value` (PATH_SIZE bytes; empty when it
// could not be read). ERROR_SUCCESS when the key opened, whatever the value
// gave; else the registry's error.
LONG read_default_value(HKEY root, const char* key_path, char* value);
