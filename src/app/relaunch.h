// Handing the run over to a copy of the engine in the temporary folder: at
// once when the setup was started from a removable or CD-ROM drive (so that
// the disk may be changed), or after the restart for the programs left for
// it. The copy holds the engine and the package's chunks, not its data.
#pragma once
#include <windows.h>

enum RelaunchMode : int {
  RELAUNCH_NOW = 0,            // start the copy now; it reads the data from source_path
  RELAUNCH_AFTER_RESTART = 1,  // register the copy under RunOnce to resume after the restart
};

// Makes the copy (its path in scratch_path, see base/copy_folder.h) and
// starts it with `show_command` or registers it. False when no copy was
// started or registered: the run goes on as before. In RELAUNCH_AFTER_RESTART a copy
// that no RunOnce name could take still counts as done.
bool relaunch(int show_command, RelaunchMode mode);

// The setup file lies on a removable or CD-ROM drive (by its drive letter;
// network paths are not).
bool started_from_removable_media();
