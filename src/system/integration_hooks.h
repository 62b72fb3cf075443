// Connects the installation loop to the system-integration code: counters,
// fonts and component registration of each installed item.
#pragma once

void install_integration_hooks();
