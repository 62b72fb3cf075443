// Which message table a run starts in, from CHUNK_LANGUAGE_CHOICE: pure
// logic over the checked chunk body, without <windows.h>.
#pragma once
#include <stdint.h>

// The body holds one record for each of `table_count` tables, each name
// ending with a zero.
bool language_choice_valid(const uint8_t* body, uint32_t size, int table_count);

uint16_t language_choice_flags(const uint8_t* body);
uint16_t language_record_id(const uint8_t* body, int index);
// The table's name in its own language and code page.
const char* language_record_name(const uint8_t* body, int index);

// A table's texts show right on a system of that ANSI code page: they are
// in it, or plain ASCII.
bool language_shown(const uint8_t* body, int index, uint32_t system_code_page);

// Among the `count` tables shown on the system: the first whose language id
// is the user's, else the first of the user's primary language, else the
// default table when it is shown, else the first one shown; the default
// when none is.
int match_language(const uint8_t* body, int count, uint16_t user_language,
                   uint32_t system_code_page, int default_index);
