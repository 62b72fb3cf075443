/*
 * Sets up throwaway project folders, fills them with generated files and runs the package builder
 * on them. A test makes a `TempDir`, writes its payload there and calls `build_project`, which
 * adds the project text, a stub and an uninstaller where needed and returns the diagnostics with
 * the summary. The folder goes away with its `TempDir`, so outputs have to be read before that.
 */
#include "builder_support.h"

#include <spng.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "media/dib.h"

namespace fs = std::filesystem;

namespace builder_test {

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "orvex-build-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  char* made = mkdtemp(templ.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void write_file(const std::string& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
}

void write_file(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

Bytes read_bytes(const std::string& path) {
  Bytes b;
  orvex::writer::read_file(path, &b);
  return b;
}

std::string write_stub(const TempDir& dir, size_t size) {
  Bytes stub(size, 0);
  // The two signature bytes need a `size` of at least 2.
  stub[0] = 'M';
  stub[1] = 'Z';
  std::string p = dir / "stub.exe";
  write_file(p, stub);
  return p;
}

Bytes png_file(int width, int height, uint8_t alpha) {
  std::vector<uint8_t> rgba((size_t)width * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // `i` counts bytes, not pixels: the second pixel has i = 4, so red 28 and green 12.
    rgba[i] = (uint8_t)(i * 7);
    rgba[i + 1] = (uint8_t)(i * 3);
    rgba[i + 2] = 200;
    rgba[i + 3] = alpha;
  }
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  // Has to be set before encoding, as the finished image is fetched from the encoder's memory
  // below.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr = {};
  ihdr.width = (uint32_t)width;
  ihdr.height = (uint32_t)height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t size = 0;
  int error = 0;
  uint8_t* png = (uint8_t*)spng_get_png_buffer(ctx, &size, &error);
  Bytes out(png, png + size);
  // spng hands over ownership of the buffer, so it is freed here, after the copy and apart from
  // the context.
  free(png);
  spng_ctx_free(ctx);
  return out;
}

Bytes bmp_file(int width, int height) {
  std::vector<uint8_t> rgba((size_t)width * height * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = (uint8_t)i;
  return orvex::build::bitmap_file(orvex::build::dib_from_rgba(rgba.data(), width, height, 0));
}

std::string Built::all_errors() const {
  std::string s;
  for (const std::string& e : errors) s += e + "\n";
  return s;
}

Built build_project(const TempDir& dir, const std::string& toml, int threads,
                    const std::string& output) {
  write_file(dir / "project.toml", toml);
  orvex::build::BuildOptions o;
  o.project = dir / "project.toml";
  // A stub the test has already put in the folder is kept; otherwise a default one is written.
  o.stub = fs::exists(dir / "stub.exe") ? dir / "stub.exe" : write_stub(dir);
  // Every package carries an uninstaller; a stand-in unless the project
  // names its own.
  if (toml.find("program =") == std::string::npos) {
    write_file(dir / "uninstall-stand-in.exe", std::string("MZ stand-in uninstaller"));
    o.uninstaller = dir / "uninstall-stand-in.exe";
  }
  o.threads = threads;
  o.output = output;
  orvex::build::Diagnostics diag(o.project);
  Built b;
  orvex::build::build_setup(o, diag, &b.summary);
  // Success is judged by the diagnostics, not by what `build_setup` returns.
  b.ok = !diag.failed();
  b.errors = diag.errors();
  b.warnings = diag.warnings();
  return b;
}

Bytes noise(size_t n, uint32_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245 + 12345;
    // Takes middle bits, since the low bits of such a generator repeat after short periods.
    b[i] = (uint8_t)(seed >> 16);
  }
  return b;
}

}  // namespace builder_test
