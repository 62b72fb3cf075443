// Names and notations of package values in inspect's reports: chunk
// types, destination kinds, option bits, record strings, and package bytes
// as JSON text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::build {

// Package bytes as a JSON string: bytes above 127 become \u00XX.
std::string latin1(const char* s, size_t n);
std::string latin1(const char* s);

std::string hex(uint32_t v, int digits = 4);
// Bytes as lower-case hex digits (a digest).
std::string hex_bytes(const std::vector<uint8_t>& bytes);

const char* chunk_name(uint16_t type);
const char* dest_name(uint32_t kind);
// The names of the record strings, by index (ITEM_CUSTOM_STRING_COUNT).
extern const char* const STRING_NAMES[];
// The names of the option bits set in a record.
nlohmann::ordered_json option_names(uint32_t flags, uint32_t flags2, uint16_t status);

}  // namespace orvex::build
