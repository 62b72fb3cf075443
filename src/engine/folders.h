// Making the folders of a destination.
#pragma once

// Creates the folders of a path; the text after its last backslash is taken
// for a file name. True when every folder exists or was made; the current
// folder is left at the last level reached.
bool create_folder_path(const char* path);
