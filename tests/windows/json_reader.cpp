/*
 * Reads JSON text into a tree of JsonValue nodes by recursive descent: one cursor moves through
 * the text, and each nested value is parsed straight into its place in the parent. Lookups on the
 * finished tree return a shared empty value when nothing is found, so they can be chained without
 * checks.
 */
#include "json_reader.h"

#include <stdlib.h>
#include <string.h>

namespace {

const JsonValue none;

// The cursor p stays between the text's start and end. After a method returns false it may stand
// anywhere, except after literal, so a failure ends the whole parse.
struct Parser {
  const char* p;
  const char* end;

  void space() {
    while (p < end && strchr(" \t\r\n", *p)) ++p;
  }
  // Moves the cursor only on a full match, which lets value try one word after another.
  bool literal(const char* word) {
    size_t n = strlen(word);
    if ((size_t)(end - p) < n || memcmp(p, word, n) != 0) return false;
    p += n;
    return true;
  }
  bool string(std::string* out) {
    if (p >= end || *p != '"') return false;
    ++p;
    while (p < end && *p != '"') {
      char c = *p++;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (p >= end) return false;
      char e = *p++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          *out += e;
          break;
        case 'n':
          *out += '\n';
          break;
        case 't':
          *out += '\t';
          break;
        case 'r':
          *out += '\r';
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'u': {
          if (end - p < 4) return false;
          char hex[5] = {p[0], p[1], p[2], p[3], 0};
          char* stop;
          long code = strtol(hex, &stop, 16);
          if (*stop || code > 0xFF) return false;
          *out += (char)code;
          p += 4;
          break;
        }
        default:
          return false;
      }
    }
    if (p >= end) return false;
    ++p;
    return true;
  }
  bool value(JsonValue* v) {
    space();
    if (p >= end) return false;
    if (*p == '{') {
      v->kind = JsonValue::OBJECT;
      ++p;
      space();
      if (p < end && *p == '}') return ++p, true;
      for (;;) {
        std::string name;
        space();
        if (!string(&name)) return false;
        space();
        if (p >= end || *p++ != ':') return false;
        if (!value(&v->members[name])) return false;
        space();
        if (p < end && *p == ',') {
          ++p;
          continue;
        }
        if (p < end && *p == '}') return ++p, true;
        return false;
      }
    }
    if (*p == '[') {
      v->kind = JsonValue::ARRAY;
      ++p;
      space();
      if (p < end && *p == ']') return ++p, true;
      for (;;) {
        // The element is added first and then filled in place. Nested arrays grow their own
        // vectors, so the pointer passed down stays valid.
        v->items.emplace_back();
        if (!value(&v->items.back())) return false;
        space();
        if (p < end && *p == ',') {
          ++p;
          continue;
        }
        if (p < end && *p == ']') return ++p, true;
        return false;
      }
    }
    if (*p == '"') {
      v->kind = JsonValue::STRING;
      return string(&v->text);
    }
    if (literal("true")) return v->kind = JsonValue::BOOLEAN, v->boolean = true, true;
    if (literal("false")) return v->kind = JsonValue::BOOLEAN, true;
    if (literal("null")) return true;
    char* stop;
    // The copy gives strtoll a terminated text of at most 32 characters. Only whole numbers are
    // read: of 1.5 it takes the 1, and the caller then fails on the point.
    std::string digits(p, (size_t)(end - p) < 32 ? end : p + 32);
    v->number = strtoll(digits.c_str(), &stop, 10);
    if (stop == digits.c_str()) return false;
    v->kind = JsonValue::NUMBER;
    p += stop - digits.c_str();
    return true;
  }
};

}  // namespace

// Uses find because the map's own operator[] would insert a missing name.
const JsonValue& JsonValue::operator[](const char* name) const {
  auto it = members.find(name);
  return it == members.end() ? none : it->second;
}

const JsonValue& JsonValue::at(size_t index) const {
  return index < items.size() ? items[index] : none;
}

bool parse_json(const std::string& text, JsonValue* value) {
  Parser parser{text.data(), text.data() + text.size()};
  *value = JsonValue();
  if (!parser.value(value)) return false;
  parser.space();
  // Anything but white space after the value makes the text invalid. The value may be partly
  // filled when false is returned.
  return parser.p == parser.end;
}
