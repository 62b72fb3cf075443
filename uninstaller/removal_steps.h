// The removal of each kind of record.
#pragma once

#include "uninstaller/chain_reader.h"

void remove_file_record(const FileRecord& record);
void remove_shortcut_record(const ShortcutRecord& record);
void remove_key_record(const KeyRecord& record);
