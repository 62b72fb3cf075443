// Reading a text out of a message table by group and index (pure). Offsets
// and counts that run outside the table read as absent texts.
#pragma once
#include <stdint.h>

// Returns the text (index) of group (group), or "" when it is absent or does
// not end inside the table.
const char* lookup_message(const uint8_t* table, uint32_t table_size, uint32_t group,
                           uint32_t index);
