// A minimal JSON reader for the probe's reports. \u00XX escapes are read
// back as the single byte XX, the way the probe writes package bytes.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

struct JsonValue {
  enum Kind { NONE, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT } kind = NONE;
  bool boolean = false;
  int64_t number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member `name`, or a value of kind NONE.
  const JsonValue& operator[](const char* name) const;
  const JsonValue& at(size_t index) const;  // kind NONE past the end
  bool has(const char* name) const { return members.count(name) != 0; }
};

// Parses one JSON document (integers only); false on any syntax error.
bool parse_json(const std::string& text, JsonValue* value);
