/*
 * Writes JSON straight to a FILE as the calls come, keeping no document in memory. Keys and values
 * go through separate(), which places the commas from first_, a stack with one entry per open
 * container, and from after_key_. The caller must pair each begin with its end and give a key
 * right before each value in an object.
 */
#include "probe_json.h"

void JsonWriter::separate() {
  // A value after a key follows the colon, so it takes no comma.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    // In [1,2] the 1 finds true and clears it; the 2 finds false and writes the comma first.
    if (!first_.back()) fputc(',', out_);
    first_.back() = false;
  }
}

void JsonWriter::begin_object() {
  separate();
  fputc('{', out_);
  first_.push_back(true);
}

void JsonWriter::end_object() {
  first_.pop_back();
  fputc('}', out_);
}

void JsonWriter::begin_array() {
  separate();
  fputc('[', out_);
  first_.push_back(true);
}

void JsonWriter::end_array() {
  first_.pop_back();
  fputc(']', out_);
}

void JsonWriter::key(const char* name) {
  separate();
  raw_string(name);
  fputc(':', out_);
  after_key_ = true;
}

void JsonWriter::raw_string(const char* bytes) {
  fputc('"', out_);
  for (const unsigned char* p = (const unsigned char*)bytes; *p; ++p) {
    if (*p == '"' || *p == '\\') {
      fputc('\\', out_);
      fputc(*p, out_);
    } else if (*p < 0x20 || *p >= 0x7F) {
      fprintf(out_, "\\u%04x", *p);
    } else {
      fputc(*p, out_);
    }
  }
  fputc('"', out_);
}

void JsonWriter::string(const char* bytes) {
  separate();
  raw_string(bytes);
}

void JsonWriter::number(int64_t value) {
  separate();
  fprintf(out_, "%lld", (long long)value);
}

void JsonWriter::boolean(bool value) {
  separate();
  fputs(value ? "true" : "false", out_);
}

void JsonWriter::null_value() {
  separate();
  fputs("null", out_);
}

void JsonWriter::finish() {
  fputc('\n', out_);
  fflush(out_);
}
