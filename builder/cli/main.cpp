// orvex-build: makes setup.exe from a project file, and looks inside one.
//   orvex-build [build] PROJECT [-o SETUP] [--payload DIR] [--stub ENGINE]
//               [--uninstaller PROGRAM] [-j N] [--quiet] [--json]
//               [--sign FILE.p12 [--sign-password-file F] [--timestamp URL]]
//   orvex-build inspect SETUP [--json]
//   orvex-build verify SETUP
//   orvex-build extract SETUP DIR [--language N]
//   orvex-build schema [-o FILE]
//   orvex-build try SETUP [--script FILE] [--shots DIR] [--keep] [--json] [--quiet] [--silent]
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "assemble/build.h"
#include "host/files.h"
#include "host/process.h"
#include "inspect/commands.h"
#include "orvex/version.h"
#include "project/project_schema.h"
#ifndef _WIN32
#include "try/try_command.h"  // Linux only: it runs setups under Wine
#endif

using namespace orvex::build;

namespace {

// Where a newcomer finds every key of a project file.
constexpr const char* PROJECT_REFERENCE =
    "The project file (TOML): every key, with its default and meaning, is listed under \"The "
    "project file\" in the README of Orvex (README.md, section orvex-build); the examples/ "
    "folder holds complete projects.";

// Warnings, then errors, on standard error.
void report(const Diagnostics& diag) {
  for (const std::string& w : diag.warnings()) std::fprintf(stderr, "%s (warning)\n", w.c_str());
  for (const std::string& e : diag.errors()) std::fprintf(stderr, "%s\n", e.c_str());
}

// Counts in decimal megabytes: 1,500,000 bytes give "1.5 MB".
std::string megabytes(uint64_t bytes) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f MB", bytes / 1e6);
  return b;
}

// Runs the build on a copy of the options, which gets the progress callback, then reports in up to
// two ways: warnings and errors go to standard error, the summary to standard output. The exit
// code is 0, or 1 when diag holds a failure.
int run_build(const BuildOptions& base, bool quiet, bool json_out) {
  BuildOptions options = base;
  const bool terminal = !quiet && host::progress_terminal();
  auto start = std::chrono::steady_clock::now();
  if (terminal) {
    options.on_progress = [start](const char* phase, const Progress& p) {
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      uint64_t done = p.bytes_done.load();
      // The carriage return and the erase sequence make each progress line overwrite the one
      // before. The casts fit the counters to %llu, as the type behind uint64_t differs between
      // platforms.
      std::fprintf(stderr, "\r\033[K%s: %llu/%llu files, %s of %s, %.0f MB/s", phase,
                   (unsigned long long)p.files_done.load(), (unsigned long long)p.files_total,
                   megabytes(done).c_str(), megabytes(p.bytes_total).c_str(),
                   seconds > 0 ? done / 1e6 / seconds : 0.0);
      std::fflush(stderr);
    };
  }
  Diagnostics diag(options.project);
  BuildSummary s;
  build_setup(options, diag, &s);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Wipes the last progress line, so that the report starts on an empty one.
  if (terminal) std::fprintf(stderr, "\r\033[K");
  report(diag);
  // JSON is printed even with --quiet. After a failure it holds only "ok", "errors" and
  // "warnings", so a reader must look at "ok" before the other keys. The ordered type keeps the
  // keys as inserted.
  if (json_out) {
    nlohmann::ordered_json j;
    j["ok"] = !diag.failed();
    if (diag.failed()) {
      j["errors"] = diag.errors();
    } else {
      j["output"] = s.output;
      j["size"] = s.output_size;
      j["payload"] = s.payload;
      nlohmann::ordered_json vols = nlohmann::ordered_json::array();
      // volume_sizes is read by the index of volumes, so the two lists must run in step.
      for (size_t i = 0; i < s.volumes.size(); ++i)
        vols.push_back({{"path", s.volumes[i]}, {"size", s.volume_sizes[i]}});
      j["volumes"] = vols;
      j["languages"] = s.languages;
      j["items"] = s.items;
      j["files"] = s.files;
      j["entries"] = s.entries;
      j["payload_bytes"] = s.payload_bytes;
      j["packed_bytes"] = s.packed_bytes;
      j["threads"] = s.threads;
      j["signed"] = s.signed_output;
      j["seconds"] = seconds;
    }
    j["warnings"] = diag.warnings();
    std::printf("%s\n", j.dump(2).c_str());
  } else if (!diag.failed() && !quiet) {
    std::printf("orvex-build: wrote %s (%s", s.output.c_str(), megabytes(s.output_size).c_str());
    if (!s.volumes.empty()) std::printf(" and %zu volume files", s.volumes.size());
    std::printf("%s): %zu files, %zu stored entries, %s of payload packed into %s, %.2f s\n",
                s.signed_output ? ", signed" : "", s.files, s.entries,
                megabytes(s.payload_bytes).c_str(), megabytes(s.packed_bytes).c_str(), seconds);
  }
  return diag.failed() ? 1 : 0;
}

// The schema on standard output, or into a file written whole or not at all.
int run_schema(const std::string& output) {
  // With an output name, the schema goes to a partial file beside it and takes the final name only
  // once complete, so a failed write leaves an earlier schema as it was.
  std::string schema = project_schema_json();
  if (output.empty()) {
    std::fwrite(schema.data(), 1, schema.size(), stdout);
    return 0;
  }
  std::string partial = output + ".orvex-partial", error;
  host::OutputFile file;
  // The order matters: create_new wants nothing at the name, so a leftover goes first, and the
  // file is flushed and closed before the rename. The chain stops at the first failure, whose
  // reason is then in error.
  bool ok = host::clear_leftover(partial, &error) && file.create_new(partial, &error) &&
            file.write((const uint8_t*)schema.data(), schema.size(), &error) &&
            file.finish(true, &error) && host::rename_file(partial, output, &error);
  if (!ok) {
    std::string ignored;
    // Removes the partial only if it is a regular file, as clear_leftover may have failed on a
    // link or a folder there. The separate string keeps the first reason for the message.
    if (host::kind_of(partial) == host::Kind::file) host::remove_file(partial, &ignored);
    std::fprintf(stderr, "orvex-build: cannot write %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// Tells commands from project names for the short form in main, so a subcommand added there must
// be known here too, or its name is taken for a project. A project file called "schema" needs the
// full form, "build schema".
bool is_command(const char* arg) {
  if (std::strcmp(arg, "build") == 0 || std::strcmp(arg, "schema") == 0) return true;
#ifndef _WIN32
  if (std::strcmp(arg, "try") == 0) return true;
#endif
  for (const PackageCommand& c : package_commands())
    if (std::strcmp(arg, c.name) == 0) return true;
  return false;
}

}  // namespace

// Completes the short form, declares the commands, parses and runs the one chosen. A usage error
// ends with 2, which keeps it apart from the 1 of a failed build.
int main(int argc, char** argv) {
  // "orvex-build PROJECT" is short for "orvex-build build PROJECT".
  std::vector<std::string> args = host::arguments(argc, argv);
  // A leading option also means build: "-j 4 app.toml" becomes "build -j 4 app.toml". Help and
  // version are left alone, so that they reach the program itself and not the build command.
  if (args.size() > 1 && args[1][0] != '-' && !is_command(args[1].c_str()))
    args.insert(args.begin() + 1, "build");
  else if (args.size() > 1 && args[1][0] == '-' && args[1] != "-h" && args[1] != "--help" &&
           args[1] != "--version")
    args.insert(args.begin() + 1, "build");

  CLI::App app{
      "orvex-build: makes setup.exe for the Orvex setup engine from a project file, "
      "and inspects, verifies and extracts setup files.",
      "orvex-build"};
  app.set_version_flag("--version", std::string("orvex-build ") + orvex::ORVEX_VERSION);
  // Exactly one command must be given; a bare "orvex-build" is therefore a parse error and ends
  // with 2.
  app.require_subcommand(1);
  app.footer(
      "Run \"orvex-build COMMAND --help\" for the options of a command.\n"
      "\"orvex-build PROJECT\" is short for \"orvex-build build PROJECT\".\n" +
      std::string(PROJECT_REFERENCE));

  // The parser keeps references to these variables and fills them during parse, so they must
  // outlive it and hold nothing useful before.
  BuildOptions options;
  bool quiet = false, json_out = false;
  CLI::App* build =
      app.add_subcommand("build", "Build setup.exe (and volume files) from a project file");
  build->add_option("project", options.project, "The project file (TOML)")->required();
  build->footer(PROJECT_REFERENCE);
  build->add_option("-o,--output", options.output,
                    "Where to write setup.exe (default: build.output of the project)");
  build->add_option("--payload", options.payload,
                    "The folder the file patterns are matched in (default: build.payload of the "
                    "project)");
  build->add_option("--stub", options.stub,
                    "The engine orvex-stub.exe (default: the one beside orvex-build)");
  build->add_option(
      "--uninstaller", options.uninstaller,
      "The uninstaller orvex-uninstall.exe (default: uninstaller.program, else the one "
      "beside orvex-build)");
  // The range applies only to a given value, so "-j 0" is refused and cannot be used to ask for
  // the default.
  build->add_option("-j,--threads", options.threads, "Compression threads (default: all cores)")
      ->check(CLI::Range(1, 1024));
  build->add_option("--sign", options.sign,
                    "Sign the uninstaller and setup.exe with this PKCS#12 file (certificate and "
                    "key), by osslsigncode (default: [sign] file of the project)");
  build->add_option("--sign-password-file", options.sign_password_file,
                    "The file whose first line is the PKCS#12 file's password (it is never "
                    "taken on the command line)");
  build->add_option("--timestamp", options.timestamp,
                    "Have the signatures time-stamped by this RFC 3161 server (URL)");
  build->add_flag("-q,--quiet", quiet, "Print errors and warnings only");
  build->add_flag("--json", json_out, "Print a machine-readable summary on standard output");

  std::string schema_output;
  CLI::App* schema = app.add_subcommand(
      "schema", "Print the JSON Schema of the project file (for editors and taplo)");
  schema->add_option("-o,--output", schema_output, "Write it to a file instead");

#ifndef _WIN32
  TryOptions try_options;
  CLI::App* try_command = add_try_command(app, &try_options);
#endif

  // One set of arguments serves all the package commands, which works because a run accepts a
  // single command.
  PackageArgs package_args;
  std::vector<std::pair<CLI::App*, const PackageCommand*>> package_apps;
  for (const PackageCommand& c : package_commands()) {
    CLI::App* sub = app.add_subcommand(c.name, c.summary);
    c.add_arguments(*sub, package_args);
    // Keeps the address of the table's entry, which must stay valid until the command is run
    // below.
    package_apps.push_back({sub, &c});
  }

  // These pointers lead into the strings of args, which must not change from here until parsing is
  // done.
  std::vector<const char*> cargs;
  for (const std::string& a : args) cargs.push_back(a.c_str());
  try {
    app.parse((int)cargs.size(), const_cast<char**>(cargs.data()));
  } catch (const CLI::ParseError& e) {
    // --help and --version end well; every other parse problem is a usage error.
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (build->parsed()) return run_build(options, quiet, json_out);
  if (schema->parsed()) return run_schema(schema_output);
#ifndef _WIN32
  if (try_command->parsed()) return run_try(try_options);
#endif
  for (auto& [sub, command] : package_apps)
    if (sub->parsed()) {
      // The command's own return value is the exit code; what it put into diag is printed but does
      // not alter it.
      Diagnostics diag;
      int rc = command->run(package_args, diag);
      report(diag);
      return rc;
    }
  // Not expected to be reached, since parse insists on a command and each one is handled above.
  return 2;
}
