// Errors and warnings about a project, each naming the file, the line and
// the key it is about.
#pragma once
#include <string>
#include <vector>

namespace orvex::build {

// Where a value came from: its key path ("files[2].source") and position.
struct Where {
  std::string key;
  int line = 0;
  int column = 0;
};

class Diagnostics {
 public:
  explicit Diagnostics(std::string file = {}) : file_(std::move(file)) {}

  void error(const Where& where, const std::string& message);
  void warning(const Where& where, const std::string& message);
  // An error about the project as a whole (no key).
  void error(const std::string& message) { error(Where{}, message); }

  bool failed() const { return !errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  const std::string& file() const { return file_; }

 private:
  std::string format(const Where& where, const std::string& message) const;
  std::string file_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

}  // namespace orvex::build
