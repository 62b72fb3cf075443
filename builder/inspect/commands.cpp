/*
 * Ties the name and summary of each package command to two functions: one declares its options on
 * a CLI11 command, the other calls the command with what was parsed. The options are bound to the
 * fields of the PackageArgs passed in, so that object must live until parsing is over and be the
 * one handed to run.
 */
#include "inspect/commands.h"

#include <CLI/CLI.hpp>

namespace orvex::build {

namespace {

void add_setup(CLI::App& c, PackageArgs& a) {
  c.add_option("setup", a.setup, "The setup file")->required();
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// PackageCommand.
const std::vector<PackageCommand> COMMANDS = {
    {"inspect", "List the chunks, languages, texts, pages and items of a setup file",
     [](CLI::App& c, PackageArgs& a) {
       add_setup(c, a);
       c.add_flag("--json", a.json, "Print one JSON object");
     },
     [](const PackageArgs& a, Diagnostics& diag) {
       return inspect_command(a.setup, a.json, diag);
     }},
    {"verify", "Decode every stored entry across the volumes and check sizes and checksums",
     [](CLI::App& c, PackageArgs& a) {
       add_setup(c, a);
       c.add_flag("-q,--quiet", a.quiet, "Print problems only");
     },
     [](const PackageArgs& a, Diagnostics& diag) {
       return verify_command(a.setup, a.quiet, diag);
     }},
    {"extract", "Write the files of a setup file below a folder",
     [](CLI::App& c, PackageArgs& a) {
       add_setup(c, a);
       c.add_option("dir", a.dir, "The folder to write to")->required();
       c.add_option("--language", a.language, "Language number (default 0)");
       c.add_flag("-q,--quiet", a.quiet, "Do not list the files written");
     },
     [](const PackageArgs& a, Diagnostics& diag) {
       return extract_command(a.setup, a.dir, a.language, a.quiet, diag);
     }},
};

}  // namespace

const std::vector<PackageCommand>& package_commands() { return COMMANDS; }

}  // namespace orvex::build
