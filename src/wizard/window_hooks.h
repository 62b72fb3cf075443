// Connects the folders below the window code to it: their message boxes,
// the pump and the disk prompt of the data area, the progress display of
// the installation.
#pragma once

void install_window_hooks();
