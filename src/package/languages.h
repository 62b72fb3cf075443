// The message tables of the languages, the active language and its texts,
// and each language's slot for its destination folder (system/default_folder.h
// fills the slots once the package is loaded).
#pragma once
#include <stdint.h>

#include "package/message_table.h"

// Prepares the table just loaded into language slot `index`: resolves it,
// allocates the language's (empty) folder slot, completes its page
// sequence. False when the table is shorter than its fixed part or the
// folder slot cannot be allocated.
bool prepare_message_table(int index);

// The language a run starts in: the one /I names (-1 when the package has
// no language of that number), else the package's own default.
int start_language();

// Makes a language active; the folder of the language left is kept for it.
void select_language(int index);

// Text (group, index) of the active table; never null, "" when absent.
const char* message_text(uint32_t group, uint32_t index);
