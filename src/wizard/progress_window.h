// The small window of a silent run with progress whose page sequence shows
// no installation page: the product title in its caption, the file being
// installed, the bar and the percentage, and no button.
#pragma once

// Makes and shows it as the main window, its inner dialog the page that the
// progress display writes into. False when it cannot be made (the run then
// installs without it).
bool open_progress_window();
