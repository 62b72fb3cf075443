/*
 * Turns the table of project keys into JSON Schema text. Starting at the root section, define()
 * writes one object definition for each section it reaches and follows the sections its keys point
 * to, while key_schema() and value_schema() shape the single keys. Nested tables are linked by
 * name through "$ref", and at the end the root's definition is lifted to the top level of the
 * schema.
 */
#include "project/project_schema.h"

#include <nlohmann/json.hpp>
#include <set>

#include "project/project_keys.h"

namespace orvex::build {

namespace {

using Json = nlohmann::ordered_json;

std::string definition_name(const KeySection& s) { return s.name; }

Json reference(const KeySection& s) {
  return Json{{"$ref", "#/definitions/" + definition_name(s)}};
}

// An empty list adds no "enum", so any string passes; an empty "enum" would match nothing.
Json words(const std::vector<std::string>& choices) {
  Json j{{"type", "string"}};
  if (!choices.empty()) j["enum"] = choices;
  return j;
}

Json value_schema(const ProjectKey& k) {
  switch (k.kind) {
    case KeyKind::text:
      return Json{{"type", "string"}};
    case KeyKind::boolean:
      return Json{{"type", "boolean"}};
    case KeyKind::integer:
      return Json{{"type", "integer"}, {"minimum", k.min}, {"maximum", k.max}};
    case KeyKind::color:
      return Json{{"type", "string"}, {"pattern", "^(#[0-9A-Fa-f]{6}|none)$"}};
    case KeyKind::size:
      // A plain byte count or a text with an optional unit: "1.44MB" matches as digits and dots,
      // then M and B, and "10 KiB" matches too, with the space and the i.
      return Json{
          {"anyOf",
           Json::array({Json{{"type", "integer"}, {"minimum", 0}},
                        Json{{"type", "string"},
                             {"pattern", "^[0-9.]+ *([bB]|[kKmMgG]([bB]|[iI][bB])?)?$"}}})}};
    case KeyKind::choice:
      return words(k.choices);
    case KeyKind::texts:
      return Json{{"anyOf", Json::array({words(k.choices),
                                         Json{{"type", "array"}, {"items", words(k.choices)}}})}};
    case KeyKind::text_list:
      return Json{{"type", "array"}, {"items", words(k.choices)}};
    case KeyKind::table:
      return reference(*k.section);
    case KeyKind::tables:
      return Json{{"type", "array"}, {"items", reference(*k.section)}};
    case KeyKind::pictures:
      return Json{{"type", "array"},
                  {"items", Json{{"anyOf", Json::array({Json{{"type", "string"}, {"minLength", 1}},
                                                        reference(*k.section)})}}}};
    case KeyKind::screen:
      return Json{{"type", "array"},
                  {"items", Json{{"type", "integer"}, {"minimum", 1}, {"maximum", 65535}}},
                  {"minItems", 2},
                  {"maxItems", 2}};
  }
  return Json::object();
}

Json key_schema(const ProjectKey& k) {
  Json j = value_schema(k);
  // A reference stands alone in draft-07: the description goes beside it.
  if (j.contains("$ref")) j = Json{{"allOf", Json::array({j})}};
  j["description"] = k.description;
  if (!k.default_json.empty()) j["default"] = Json::parse(k.default_json);
  return j;
}

// Sections are told apart by address in `done` but stored by name in `definitions`, so two
// sections with the same name would overwrite each other.
void define(const KeySection& s, Json& definitions, std::set<const KeySection*>& done) {
  // Marking the section before the recursion below ends it when sections share a subsection or
  // refer back to one another.
  if (!done.insert(&s).second) return;
  Json properties = Json::object();
  Json required = Json::array();
  if (s.names != KeyNames::none) {
    // In a name-keyed table the first row describes every name, so such a section must have at
    // least one row.
    for (const std::string& name : key_names(s)) properties[name] = key_schema(s.keys.front());
  } else {
    for (const ProjectKey& k : s.keys) {
      properties[k.name] = key_schema(k);
      if (k.required) required.push_back(k.name);
    }
  }
  Json j{{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
  if (!required.empty()) j["required"] = required;
  definitions[definition_name(s)] = j;
  for (const ProjectKey& k : s.keys)
    if (k.section) define(*k.section, definitions, done);
}

}  // namespace

std::string project_schema_json() {
  const KeySection& root = project_root_keys();
  Json definitions = Json::object();
  std::set<const KeySection*> done;
  define(root, definitions, done);
  Json schema{{"$schema", "http://json-schema.org/draft-07/schema#"},
              {"$id", "https://orvex.invalid/orvex-project.schema.json"},
              {"title", "Orvex project file"},
              {"description", "The project file of orvex-build (TOML)."}};
  // The root is copied into the top level, so its own definition can go; this relies on no key
  // pointing back to the root section, whose "$ref" would then lead nowhere.
  Json top = definitions[definition_name(root)];
  for (auto& [k, v] : top.items()) schema[k] = v;
  definitions.erase(definition_name(root));
  schema["definitions"] = definitions;
  return schema.dump(2) + "\n";
}

}  // namespace orvex::build
