/*
 * Translates between names and indexes of message groups and messages, hands out the built-in
 * texts of a language, and checks or completes single texts. A message gets its meaning by
 * position alone: text i of group g from builtin_texts is described by entry i of group_roles(g),
 * and the uninstaller's texts pair with uninstaller_roles in the same way. To look up a message, a
 * caller turns the group name into an index, then the message name into an index within that
 * group; the role found there carries the placeholder that placeholder_problem needs. The role
 * tables do not change once built.
 */
#include "texts/messages.h"

#include <cstring>

#include "orvex/pages.h"
#include "texts/builtin_languages.h"

namespace orvex::build {

namespace {

using P = Placeholder;

// The groups of the page kinds come first, by kind, and take their names.
const char* const GROUP_NAMES[TEXT_GROUPS] = {PAGE_NAMES[PAGE_WELCOME],
                                              PAGE_NAMES[PAGE_INFORMATION],
                                              PAGE_NAMES[PAGE_LICENCE],
                                              PAGE_NAMES[PAGE_DIRECTORY],
                                              PAGE_NAMES[PAGE_CONFIRMATION],
                                              PAGE_NAMES[PAGE_INSTALLATION],
                                              PAGE_NAMES[PAGE_FINISH],
                                              "general",
                                              "buttons"};

// Page groups share the first six roles: title and subtitle in the banner,
// then the page texts of controls ID_TEXT1 to ID_TEXT4.
std::vector<MessageRole> page_roles(std::vector<MessageRole> extra_from_2) {
  std::vector<MessageRole> roles = {{"title", P::none}, {"subtitle", P::none}, {"text", P::none},
                                    {"text2", P::none}, {"text3", P::none},    {"text4", P::none}};
  // Entry i renames index 2 + i, so no more than four entries fit; a fifth would write past the
  // six defaults. With {"text", "next_button"}, index 3 becomes next_button while text3 and text4
  // stay at 4 and 5. An entry with a null name keeps the default.
  for (size_t i = 0; i < extra_from_2.size(); ++i)
    if (extra_from_2[i].name) roles[2 + i] = extra_from_2[i];
  return roles;
}

const std::vector<std::vector<MessageRole>>& all_roles() {
  // Built once, on the first call, so the references that group_roles returns stay valid until the
  // program ends.
  static const std::vector<std::vector<MessageRole>> roles = [] {
    std::vector<std::vector<MessageRole>> r(TEXT_GROUPS);
    r[0] = page_roles({});
    r[1] = page_roles({{"text", P::none}, {"next_button", P::none}});
    r[2] = page_roles(
        {{"text", P::none}, {"question", P::none}, {"accept", P::none}, {"decline", P::none}});
    r[3] = page_roles({});
    // Appended after the six shared roles, these take indexes 6, 7 and 8, where the wordings keep
    // the two space labels and "%d MB".
    r[3].push_back({"required_label", P::none});
    r[3].push_back({"available_label", P::none});
    r[3].push_back({"space_format", P::one_number});
    r[4] = page_roles({{"text", P::none}, {"folder_text", P::one_string}});
    r[5] = page_roles({{"file_label", P::none}});
    // The fourth entry puts failure at index 5 in place of text4; the roles pushed next take
    // indexes 6 to 9.
    r[6] = page_roles(
        {{"text", P::none}, {"text2", P::none}, {"text3", P::none}, {"failure", P::one_string}});
    r[6].push_back({"documents_button", P::none});
    r[6].push_back({"launch_option", P::none});
    r[6].push_back({"restart_question", P::none});
    r[6].push_back({"restart_request", P::none});
    // This group has no banner or page texts, so it is listed whole, indexes 0 to 34. A role added
    // or moved here needs the same change at the same index in the wording of every language.
    r[7] = {
        {"product_title", P::none},
        {"browse_title", P::none},
        {"browse_folder_label", P::none},
        {"browse_drives_label", P::none},
        {"checking_space", P::none},
        {"invalid_folder", P::reason},
        {"create_folder", P::none},
        {"overwrite_read_only", P::none},
        {"cannot_install", P::reason},
        {"access_denied", P::reason},
        {"file_in_use", P::reason},
        {"not_enough_space", P::reason},
        {"no_memory", P::reason},
        {"stop_installing", P::none},
        {"stop_setup", P::none},
        {"setup_stopped", P::none},
        {"cannot_open", P::reason},
        {"cannot_create", P::reason},
        {"damaged_file", P::reason},
        {"cannot_write", P::reason},
        {"disk_full", P::reason},
        {"checksum_error", P::reason},
        {"access_denied_in_use", P::reason},
        {"word_updated", P::none},
        {"word_removed", P::none},
        {"word_installed", P::none},
        {"word_cannot_remove", P::none},
        {"word_cannot_replace", P::none},
        {"insert_disk", P::one_number},
        {"newer_file", P::one_string},
        {"other_language", P::one_string},
        {"invalid_data", P::reason},
        {"damaged_data", P::one_string},
        {"language_title", P::none},
        {"language_prompt", P::none},
    };
    r[8] = {{"back", P::none},    {"next", P::none}, {"cancel", P::none},
            {"install", P::none}, {"ok", P::none},   {"cancel_installation", P::none},
            {"restart", P::none}};
    return r;
  }();
  return roles;
}

// In the order of orvex::UninstallText.
const std::vector<MessageRole> UNINSTALLER_ROLES = {
    {"title", P::none},
    {"confirm", P::none},
    {"done", P::none},
    {"incomplete", P::none},
    {"file_in_use", P::one_string},
    {"remove_shared", P::one_string},
    {"restart", P::none},
    {"damaged", P::none},
    {"left_in_use", P::one_string},
    {"left_not_empty", P::one_string},
    {"left_shared", P::one_string},
    {"left_failed", P::one_string},
    {"removed", P::one_string},
};

}  // namespace

const char* group_name(int group) {
  return group >= 0 && group < TEXT_GROUPS ? GROUP_NAMES[group] : "";
}

int group_by_name(const std::string& name) {
  for (int g = 0; g < TEXT_GROUPS; ++g)
    if (name == GROUP_NAMES[g]) return g;
  return -1;
}

// at() throws std::out_of_range for a group outside 0 to 8. That includes the -1 group_by_name
// returns for an unknown name, so test for it before calling this or message_by_name.
const std::vector<MessageRole>& group_roles(int group) { return all_roles().at(group); }

int message_by_name(int group, const std::string& name) {
  const auto& roles = group_roles(group);
  for (size_t i = 0; i < roles.size(); ++i)
    if (name == roles[i].name) return (int)i;
  return -1;
}

// Tells a supported language from the fallback: the three functions that return built-in texts
// answer an unknown code with English and give no sign of it.
bool has_builtin_texts(const std::string& code) { return builtin_language(code) != nullptr; }

std::vector<std::vector<std::string>> builtin_texts(const std::string& code) {
  const BuiltinLanguage* l = builtin_language(code);
  // The English entry is used without a null test, so "en" has to stay among the built-in
  // languages.
  return (l ? l : builtin_language("en"))->wording().wizard;
}

std::vector<std::string> builtin_uninstaller_texts(const std::string& code) {
  const BuiltinLanguage* l = builtin_language(code);
  return (l ? l : builtin_language("en"))->wording().uninstaller;
}

std::string builtin_needs_64bit_text(const std::string& code) {
  const BuiltinLanguage* l = builtin_language(code);
  return (l ? l : builtin_language("en"))->wording().needs_64bit;
}

const std::vector<MessageRole>& uninstaller_roles() { return UNINSTALLER_ROLES; }

int uninstaller_message_by_name(const std::string& name) {
  for (size_t i = 0; i < UNINSTALLER_ROLES.size(); ++i)
    if (name == UNINSTALLER_ROLES[i].name) return (int)i;
  return -1;
}

// Counts wsprintf conversions; "%%" is a literal percent sign.
std::string placeholder_problem(const std::string& text, Placeholder placeholder) {
  if (placeholder == Placeholder::none) return {};
  // Without "%s" such a text is not formatted, so a bare percent sign as in "100% full" is
  // accepted.
  if (placeholder == Placeholder::reason && text.find("%s") == std::string::npos) return {};
  int conversions = 0;
  char type = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    // Skips flags, width, precision and size to reach the type letter: "%-5lu" gives 'u'. A text
    // ending in "%" leaves type 0, which matches neither kind and is refused.
    size_t j = i + 1;
    while (j < text.size() && std::strchr("-#0123456789.lhI", text[j])) ++j;
    ++conversions;
    type = j < text.size() ? text[j] : 0;
    i = j;
  }
  bool number = type == 'd' || type == 'i' || type == 'u';
  const char* wanted = placeholder == Placeholder::one_number ? "one %d" : "one %s";
  // Only one argument is passed, so a second conversion would read one that is not there. No
  // conversion at all is accepted: the argument is then just not shown.
  if (conversions > 1 ||
      (conversions == 1 && (placeholder == Placeholder::one_number ? !number : type != 's')))
    return std::string("this text may hold at most ") + wanted + " (write %% for a percent sign)";
  return {};
}

bool substitute_names(const std::string& text, const std::string& product, const std::string& title,
                      std::string* out, std::string* error) {
  std::string r;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Doubled braces are tested before names, so "{{product}}" comes out as the literal
    // "{product}".
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      r += c;
      ++i;
      continue;
    }
    if (c != '{') {
      r += c;
      continue;
    }
    size_t end = text.find('}', i);
    // A brace that is never closed is kept as ordinary text, not reported.
    if (end == std::string::npos) {
      r += c;
      continue;
    }
    std::string name = text.substr(i + 1, end - i - 1);
    if (name == "product") {
      // The inserted value is not scanned again, so braces inside a product name stay as they are.
      r += product;
    } else if (name == "title") {
      r += title;
    } else {
      // On failure `out` is left untouched; `error` may be null, but `out` must not be when the
      // call succeeds. "{}" also ends here, as an empty name.
      if (error) *error = "unknown name {" + name + "} (use {product}, {title}, or {{ for a brace)";
      return false;
    }
    i = end;
  }
  *out = std::move(r);
  return true;
}

}  // namespace orvex::build
