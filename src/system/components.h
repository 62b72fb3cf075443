// Components made known to the system: self-registering DLLs and controls,
// type libraries, registry scripts; and the shared-file counters. The
// installation calls these after an item is in place or scheduled for the
// restart.
#pragma once
#include "package/item_list.h"

// Registers an ITEM_REGISTER item whose file is at item_path, by its kind
// (self-registering, ITEM2_TYPE_LIBRARY, ITEM2_REG_FILE). A file replaced
// at the next start is registered by a RunOnce command then. False only
// when that command could not be stored.
bool register_component(ItemRecord record);

// Raises the file's count under the SharedDLLs key by one (a first count
// is 1). Nothing when the key does not exist.
void register_shared_file(const char* path);
