// The message tables of the languages and the active language.
#pragma once
#include <windows.h>
#include <stdint.h>

// Prepares the table just loaded into language slot `index`. False when the
// language's folder buffer cannot be allocated.
bool prepare_message_table(int index);

// Makes a language active.
void select_language(int index);

// Text (group, index) of the active table; never null, "" when absent.
const char* message_text(uint32_t group, uint32_t index);

// A box owned by the wizard (or the main window), captioned with (7, 0).
int message_box(const char* text, UINT style);

// Asks question (7, question); on Yes shows information (7, information)
// when given. Returns 1 to go ahead; an empty question goes ahead.
int confirm(uint32_t question, uint32_t information);
