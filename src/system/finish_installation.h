// The end of an installation: kept temporary files completed or thrown
// away, the data area closed.
#pragma once

// Called once after the last install_step (also after a failed one).
void finish_installation();
