/*
 * Checks a message table record in full, then lays it out as one byte block: a fixed part followed
 * by zero-terminated texts and the message groups. Offsets count from the start of the block and
 * are filled into the fixed part as each item is appended. The result is moved to the caller only
 * at the end, so a refused record leaves the output untouched.
 */
#include "writer/message_table_writer.h"

namespace orvex::writer {

namespace {

// Overwrites four bytes in place, where put_u32 appends; they must already exist.
void set_u32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

bool fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

bool write_message_table(const MessageTableRecord& t, Bytes* out, std::string* error) {
  if (t.page_sequence.size() > MT_PAGE_SEQUENCE_SEARCHED)
    return fail(error, "the page sequence holds more than 11 pages");
  for (uint8_t page : t.page_sequence)
    if (page == MT_PAGE_SEQUENCE_END) return fail(error, "the page sequence holds the end mark");
  const std::pair<uint32_t, const std::optional<std::string>*> texts[] = {
      {MT_OFFSET_PRODUCT_NAME, &t.product_name},     {MT_OFFSET_LABEL, &t.label},
      {MT_OFFSET_FOLDER_KEY, &t.folder_key},         {MT_OFFSET_FOLDER_VALUE, &t.folder_value},
      {MT_OFFSET_DEFAULT_FOLDER, &t.default_folder}, {MT_OFFSET_INI_FILE, &t.ini_file},
      {MT_OFFSET_INI_SECTION, &t.ini_section},       {MT_OFFSET_INI_KEY, &t.ini_key}};
  // Texts are stored without a length, so an inner zero would end one early, and in a group it
  // would shift all the texts after it.
  for (auto& [field, text] : texts)
    if (*text && (*text)->find('\0') != std::string::npos)
      return fail(error, "a text holds a zero byte");
  for (uint32_t g = 0; g < MT_GROUP_COUNT; ++g) {
    if (!t.groups[g]) continue;
    if (t.groups[g]->size() > 0xFFFF)
      return fail(error, "message group " + std::to_string(g) + " holds more than 65535 texts");
    for (const std::string& s : *t.groups[g])
      if (s.find('\0') != std::string::npos)
        return fail(error, "a text of message group " + std::to_string(g) + " holds a zero byte");
  }

  Bytes b(MT_FIXED_SIZE, 0);
  b[MT_OFFSET_FLAGS] = (uint8_t)t.flags;
  b[MT_OFFSET_FLAGS + 1] = (uint8_t)(t.flags >> 8);
  set_u32(b, MT_OFFSET_FLAGS2, t.flags2);
  set_u32(b, MT_OFFSET_FOLDER_ROOT, t.folder_root);
  for (uint32_t i = 0; i < MT_PAGE_SEQUENCE_SIZE; ++i)
    b[MT_OFFSET_PAGE_SEQUENCE + i] =
        i < t.page_sequence.size() ? t.page_sequence[i] : MT_PAGE_SEQUENCE_END;
  for (auto& [field, text] : texts) {
    if (!*text) continue;
    // The current size is where the text will start. With "AB" and then an empty text, the first
    // lands at MT_FIXED_SIZE and takes three bytes, the second at MT_FIXED_SIZE + 3 as a lone
    // zero. An absent text keeps offset 0.
    set_u32(b, field, (uint32_t)b.size());
    put_bytes(b, (*text)->c_str(), (*text)->size() + 1);
  }
  for (uint32_t g = 0; g < MT_GROUP_COUNT; ++g) {
    if (!t.groups[g]) continue;
    set_u32(b, MT_OFFSET_GROUPS + 4 * g, (uint32_t)b.size());
    // A group that is present but empty still gets an offset, to a count of 0.
    put_u16(b, (uint16_t)t.groups[g]->size());
    for (const std::string& s : *t.groups[g]) put_bytes(b, s.c_str(), s.size() + 1);
  }
  *out = std::move(b);
  return true;
}

}  // namespace orvex::writer
