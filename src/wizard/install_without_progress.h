// The installation when the page sequence has no installation page.
#pragma once

// Starts the installation, runs every step with the window messages
// processed in between, then ends the installation.
void install_without_progress();
