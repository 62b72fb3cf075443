// The end of an installation: kept temporary files completed or thrown
// away, the data area closed.
#pragma once

// Called once after the last install_step (also after a failed one).
void finish_installation();

// Deletes the kept temporary file of every record that has one and clears
// its temp_path.
void discard_temporary_files();
