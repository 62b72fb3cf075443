// The install log's line about each item: where it went and how.
#pragma once
#include "package/item_list.h"

// The outcome of the record just dealt with, at item_path: by its status
// for a file (the uninstaller written), made for a folder, passed over for
// an item of another Windows version or of the source folder.
void log_item_outcome(ItemRecord record, bool uninstaller);
