// The keys of a project file, table by table: the one list the parser looks
// keys up in and the JSON Schema is written from (orvex-build schema), so
// that an editor checks a project by the rules the build applies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvex::build {

enum class KeyKind {
  text,            // "..."
  boolean,         // true / false
  integer,         // whole number between min and max
  color,           // "#RRGGBB" or "none"
  size,            // bytes, or a text such as "1.44MB"
  choice,          // one of `choices`
  texts,           // a list of texts (a single text counts as a list of one)
  text_list,       // a list of texts, only as a list
  table,           // a table of the keys of `section`
  tables,          // a list of such tables ([[name]])
  pictures,        // a list of file names or { file, screen } tables
  screen,          // [width, height]
  flag_or_choice,  // true / false, or one of `choices`
};

struct KeySection;

struct ProjectKey {
  std::string name;  // "*": any name of `names`
  KeyKind kind;
  std::string description;
  const KeySection* section = nullptr;  // table, tables
  std::vector<std::string> choices;     // choice; texts and text_list: the allowed words, if any
  int64_t min = 0, max = 0;             // integer
  std::string default_json;             // the default as JSON, when it is a fixed value
  bool required = false;
};

// The names a name-keyed table takes ("*" rows).
enum class KeyNames { none, group_texts, uninstaller_texts, pages };

struct KeySection {
  std::string name;  // for messages and the schema's definitions
  std::vector<ProjectKey> keys;
  KeyNames names = KeyNames::none;
  int group = -1;  // group_texts: the message group
};

// The root table of a project file.
const KeySection& project_root_keys();
// The row of `key` in `section`, or null.
const ProjectKey* find_key(const KeySection& section, const std::string& key);
// The names a "*" row of the section stands for.
std::vector<std::string> key_names(const KeySection& section);

// Lookups the parser made that no row lists (a key added to the parser
// without its row), as "table.key"; the tests keep this empty.
const std::vector<std::string>& unlisted_key_lookups();
void note_unlisted_key_lookup(const std::string& path);

}  // namespace orvex::build
