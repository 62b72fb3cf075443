// The key table against the parser, the README's reference and the schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "project/project.h"
#include "project/project_keys.h"
#include "project/project_schema.h"

using namespace orvex::build;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The TOML block of the README's project-file reference.
std::string readme_reference() {
  std::string readme = read(fs::path(ORVEX_SOURCE_DIR) / "README.md");
  size_t section = readme.find("### The project file");
  size_t start = readme.find("```toml\n", section);
  size_t end = readme.find("\n```", start + 8);
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
    return {};
  return readme.substr(start + 8, end - start - 8);
}

// Every project the repository holds, and the README's reference, which
// names every table.
std::vector<std::pair<std::string, std::string>> known_projects() {
  std::vector<std::pair<std::string, std::string>> out{{"README.md", readme_reference()}};
  const fs::path root(ORVEX_SOURCE_DIR);
  for (const char* dir :
       {"examples/demo", "examples/background", "examples/cmake", "tests/projects"})
    for (const auto& e : fs::directory_iterator(root / dir))
      if (e.path().extension() == ".toml") out.push_back({e.path().string(), read(e.path())});
  return out;
}

void walk(const KeySection& s, const std::string& path,
          std::vector<std::pair<std::string, const ProjectKey*>>& rows) {
  for (const ProjectKey& k : s.keys) {
    rows.push_back({path + k.name, &k});
    if (k.section && k.section != &s) walk(*k.section, path + k.name + ".", rows);
  }
}

}  // namespace

// A key the parser reads without a row would be missing from the schema.
TEST(ProjectKeys, EveryKeyTheParserReadsHasARow) {
  for (const auto& [path, text] : known_projects()) {
    ASSERT_FALSE(text.empty()) << path;
    Diagnostics diag(path);
    parse_project(text, path, fs::temp_directory_path().string(), diag);
  }
  EXPECT_TRUE(unlisted_key_lookups().empty())
      << "looked up without a row in project_keys.cpp: " << unlisted_key_lookups().front();
}

// Each row is documented in the README's reference, as a key or in a
// comment (the text groups are listed with the built-in texts).
TEST(ProjectKeys, EveryRowIsInTheReadmeReference) {
  const std::string reference = readme_reference();
  std::vector<std::pair<std::string, const ProjectKey*>> rows;
  walk(project_root_keys(), "", rows);
  EXPECT_GT(rows.size(), 150u);
  for (const auto& [path, key] : rows) {
    if (key->name == "*" || path.find(".texts.") != std::string::npos) continue;
    std::regex word("(^|[^a-z_])" + key->name + "($|[^a-z_])");
    EXPECT_TRUE(std::regex_search(reference, word)) << path << " is not in the README";
  }
}

TEST(ProjectKeys, SchemaHoldsTheRulesOfTheParser) {
  nlohmann::json s = nlohmann::json::parse(project_schema_json());
  EXPECT_EQ(s["required"], nlohmann::json::array({"product"}));
  EXPECT_FALSE(s["additionalProperties"].get<bool>());
  const nlohmann::json& product = s["definitions"]["product"];
  EXPECT_EQ(product["required"], nlohmann::json::array({"name"}));
  EXPECT_EQ(product["properties"]["folder_editable"]["default"], true);
  const nlohmann::json& build = s["definitions"]["build"]["properties"];
  EXPECT_EQ(build["compression"]["enum"], nlohmann::json::array({"zlib", "bzip2"}));
  EXPECT_EQ(build["level"]["maximum"], 12);
  // Texts by group and name, pages by name: only the names the build takes.
  const nlohmann::json& welcome = s["definitions"]["texts.welcome"];
  EXPECT_TRUE(welcome["properties"].contains("title"));
  EXPECT_FALSE(welcome["additionalProperties"].get<bool>());
  EXPECT_TRUE(s["definitions"]["pages"]["properties"].contains("directory"));
  EXPECT_FALSE(s["definitions"]["pages"]["properties"].contains("closing"));
}
