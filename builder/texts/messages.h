// The messages a package carries: their groups, names, placeholders and the
// built-in wording of each language (texts/builtin_languages.h).
#pragma once
#include <string>
#include <vector>

namespace orvex::build {

constexpr int TEXT_GROUPS = 9;  // groups 0 to 8 are used by the engine

// What the engine fills into a message with wsprintf.
enum class Placeholder {
  none,        // shown as it is
  one_string,  // formatted with one text argument
  one_number,  // formatted with one integer argument
  reason,      // formatted with one text only when it contains "%s"
};

struct MessageRole {
  const char* name;
  Placeholder placeholder;
};

// Name of group g as written in a project file ("welcome" ... "buttons").
const char* group_name(int group);
int group_by_name(const std::string& name);
// Roles of the messages of a group, by index.
const std::vector<MessageRole>& group_roles(int group);
int message_by_name(int group, const std::string& name);

// Built-in texts (UTF-8) of a language: groups 0 to 8 with every index the
// engine uses. {product} and {title} stand for the product name and title.
bool has_builtin_texts(const std::string& code);
std::vector<std::vector<std::string>> builtin_texts(const std::string& code);
std::vector<std::string> builtin_uninstaller_texts(const std::string& code);
const std::vector<MessageRole>& uninstaller_roles();
// What a 64-bit product's setup says on 32-bit Windows before it ends
// (CHUNK_ARCHITECTURE; no placeholder).
std::string builtin_needs_64bit_text(const std::string& code);
int uninstaller_message_by_name(const std::string& name);

// Why a text does not suit its placeholder (empty when it does).
std::string placeholder_problem(const std::string& text, Placeholder placeholder);

// Replaces {product} and {title}; "{{" and "}}" give single braces. Returns
// false with the unknown name in `error` for any other {name}.
bool substitute_names(const std::string& text, const std::string& product, const std::string& title,
                      std::string* out, std::string* error);

}  // namespace orvex::build
