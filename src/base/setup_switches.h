// The switches of the setup's command line: the part of RunState that the
// command line sets (app/command_line.h reads them; the folders that act on
// them read the fields).
//
//   /B<n>       resume after a restart in language n (written by the engine)
//   /DEL        the process is a temporary copy (written by the engine)
//   /F          register components found unchanged too
//   /H          no copy in the temporary folder, even from removable media
//   /N          the finish page's launch option starts unchecked
//   /R          accept a file that decodes with another size or checksum
//   /S path     read the package from that file (quoted when it has spaces)
//   /Q          silent: no window at all; every question takes its default
//               answer, the licence counts as accepted, no restart happens
//   /P          silent with progress: as /Q, with the installation page (or
//               a small progress window) shown, with no button
//   /T path     the destination folder (the path syntax of /S)
//   /I<n>       the language, 1-based ("/I2" or "/I 2")
//   /L path     append the install log to that file (UTF-8 text)
#pragma once

#include "base/path_ops.h"

// Values of silent_mode.
enum SilentMode : int {
  SILENT_OFF = 0,
  SILENT_QUIET = 1,     // /Q
  SILENT_PROGRESS = 2,  // /P
};

struct Switches {
  int resume_language_number;  // /B: 1 to 99 resumes after a restart; 0 a normal run
  int is_temp_copy;            // /DEL: a copy in the temporary folder
  int register_unchanged;      // /F: register components found unchanged too
  int no_relaunch;             // /H: no copy even from a removable or CD-ROM drive
  int accept_damaged;          // /R: accept a file that decodes with another checksum or size
  int launch_at_end;           // /N clears it; the finish page's launch option
  char* source_path;           // /S: the file that carries the package (PATH_SIZE bytes)
  int silent_mode;             // /Q or /P (a SilentMode; the last one given holds)
  // /I: 1 to 99; 0 when not given; -1 when given without a number of 1 to 99.
  int start_language_number;
  // /T and /L: given, and the path (empty when none followed or it did not
  // fit: such a folder is invalid, such a log cannot be opened).
  int target_given;
  char target_dir[PATH_SIZE];
  int log_given;
  char log_path[PATH_SIZE];
};
