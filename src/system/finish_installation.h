// The end of an installation: kept temporary files completed or thrown
// away, the data area closed; after a completed one the uninstall data, the
// shortcuts, the uninstall entry and the stored folder, and the programs of
// the first stage started.
#pragma once

// Called once after the last install_step (also after a failed one, never
// after the user stopped the installation). The page loop moves on to the
// finish page itself.
void finish_installation();
