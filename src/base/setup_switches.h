// The switches of the setup's command line: the part of RunState that the
// command line sets (app/command_line.h reads them; the folders that act on
// them read the fields).
#pragma once

struct Switches {
  int resume_language_number;  // /B: 1 to 99 resumes after a restart; 0 a normal run
  int is_temp_copy;            // /DEL: a copy in the temporary folder
  int register_unchanged;      // /F: register components found unchanged too
  int no_relaunch;             // /H: no copy even from a removable or CD-ROM drive
  int accept_damaged;          // /R: accept a file that decodes with another checksum or size
  int launch_at_end;           // /N clears it; the finish page's launch option
  char* source_path;           // /S: the file that carries the package (PATH_SIZE bytes)
};
