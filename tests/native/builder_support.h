// Helpers of the builder tests: a temporary project folder, files in it, and
// a build of a project text in it.
#pragma once
#include <string>
#include <vector>

#include "assemble/build.h"
#include "writer/package_writer.h"

namespace builder_test {

using orvex::writer::Bytes;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& text);
void write_file(const std::string& path, const Bytes& bytes);
Bytes read_bytes(const std::string& path);
// A stand-in for the engine: an "MZ" image of the given size.
std::string write_stub(const TempDir& dir, size_t size = 4096);
// A small RGBA PNG or 24-bit BMP file.
Bytes png_file(int width, int height, uint8_t alpha = 255);
Bytes bmp_file(int width, int height);
// Bytes that do not compress, the same for the same seed.
Bytes noise(size_t n, uint32_t seed);

struct Built {
  bool ok = false;
  std::vector<std::string> errors, warnings;
  orvex::build::BuildSummary summary;
  std::string all_errors() const;
};

// Writes project.toml in `dir` and builds it into dir/setup.exe.
Built build_project(const TempDir& dir, const std::string& toml, int threads = 0,
                    const std::string& output = "");

}  // namespace builder_test
