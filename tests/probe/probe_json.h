// A small JSON writer for the probe's reports. Texts are written as the
// package's bytes: bytes above 127 and control characters become \u00XX, so
// a reader gets every byte back unchanged.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <vector>

class JsonWriter {
 public:
  explicit JsonWriter(FILE* out) : out_(out) {}
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(const char* name);
  void string(const char* bytes);
  void number(int64_t value);
  void boolean(bool value);
  void null_value();
  // Ends the document with a newline and flushes it.
  void finish();

 private:
  void separate();
  void raw_string(const char* bytes);
  FILE* out_;
  std::vector<bool> first_;  // per open container: no member written yet
  bool after_key_ = false;
};
