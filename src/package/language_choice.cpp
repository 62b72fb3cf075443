/*
 * Validates the language choice chunk and picks the message table a run starts in. The readers
 * index into the body without bounds checks, so language_choice_valid has to accept it first.
 */
#include "package/language_choice.h"

#include "base/byte_order.h"
#include "orvex/format.h"

using namespace orvex;

namespace {

// The low ten bits of a language id are its primary language: 0x0C07 and 0x0407 both give 0x007.
constexpr uint16_t PRIMARY_LANGUAGE_MASK = 0x03FF;

const uint8_t* record(const uint8_t* body, int index) {
  return body + LANGUAGE_CHOICE_HEADER_SIZE + (uint32_t)index * LANGUAGE_RECORD_SIZE;
}

}  // namespace

bool language_choice_valid(const uint8_t* body, uint32_t size, int table_count) {
  if (size < LANGUAGE_CHOICE_HEADER_SIZE || table_count < 0) return false;
  uint32_t count = read_u16(body + 2);
  if (count != (uint32_t)table_count ||
      size - LANGUAGE_CHOICE_HEADER_SIZE != count * LANGUAGE_RECORD_SIZE)
    return false;
  // language_record_name hands out a plain C string, so each record must end in a zero.
  for (uint32_t i = 0; i < count; ++i)
    if (record(body, (int)i)[LANGUAGE_RECORD_SIZE - 1] != 0) return false;
  return true;
}

uint16_t language_choice_flags(const uint8_t* body) { return read_u16(body); }

uint16_t language_record_id(const uint8_t* body, int index) {
  return read_u16(record(body, index));
}

const char* language_record_name(const uint8_t* body, int index) {
  return (const char*)record(body, index) + 4;
}

bool language_shown(const uint8_t* body, int index, uint32_t system_code_page) {
  uint16_t code_page = read_u16(record(body, index) + 2);
  return code_page == 0 || code_page == system_code_page;
}

int match_language(const uint8_t* body, int count, uint16_t user_language,
                   uint32_t system_code_page, int default_index) {
  // An exact match returns at once; the weaker candidates wait until the loop has seen every
  // table.
  int primary = -1, first_shown = -1;
  for (int i = 0; i < count; ++i) {
    if (!language_shown(body, i, system_code_page)) continue;
    uint16_t id = language_record_id(body, i);
    if (first_shown < 0) first_shown = i;
    if (id != 0 && id == user_language) return i;
    if (id != 0 && primary < 0 &&
        (id & PRIMARY_LANGUAGE_MASK) == (user_language & PRIMARY_LANGUAGE_MASK))
      primary = i;
  }
  if (primary >= 0) return primary;
  // When no table is shown, the first test decides alone and default_index is not looked up in the
  // body, which matters for a count of 0.
  if (first_shown < 0 || language_shown(body, default_index, system_code_page))
    return default_index;
  return first_shown;
}
