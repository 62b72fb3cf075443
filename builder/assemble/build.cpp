// The driver: loads the project, runs the passes over one plan, writes the
// files and sums up what was built.
#include "assemble/build.h"

#include <algorithm>
#include <thread>

#include "assemble/output_files.h"
#include "assemble/passes.h"
#include "host/files.h"
#include "host/own_programs.h"
#include "host/paths.h"
#include "media/pe_version.h"

namespace orvex::build {

namespace {

using Pass = void (*)(Plan&, Diagnostics&);
// The order matters: plan_items makes one list for each entry of plan.languages, plan_entries
// stores the sources and memory blobs those lists refer to, and plan_chunks encodes the language
// tables.
constexpr Pass PASSES[] = {plan_signing,  plan_languages, plan_items,  plan_entries,
                           plan_pictures, plan_chunks,    plan_volumes};

void sum_up(const Plan& plan, const std::string& output, std::vector<std::string> volume_paths,
            BuildSummary* summary) {
  summary->output = output;
  summary->payload = plan.project.build.payload_root;
  uint64_t written = 0;  // a signature makes it longer
  // When the size cannot be read back, the planned head plus part 0 stands in for it.
  summary->output_size =
      host::file_size(output, &written) ? written : plan.setup_head.size() + plan.part_lengths[0];
  summary->volumes = std::move(volume_paths);
  // Part 0 is already counted in output_size, so the volumes start at part 1. A part of 1000 bytes
  // is reported as 1004.
  for (size_t p = 1; p < plan.part_lengths.size(); ++p)
    summary->volume_sizes.push_back(4 + plan.part_lengths[p]);
  summary->languages = plan.languages.size();
  for (const auto& l : plan.items) summary->items += l.size();
  summary->files = plan.sources.size();
  summary->entries = plan.area.order.size();
  for (const SourceInfo& s : plan.sources) summary->payload_bytes += s.size;
  summary->packed_bytes = plan.area.total;
  summary->threads = plan.threads;
  summary->signed_output = plan.signing;
}

}  // namespace

std::string default_stub_path(bool per_user) {
  return host::own_program(per_user ? "orvex-stub-user.exe" : "orvex-stub.exe");
}

std::string default_uninstaller_path(bool per_user) {
  return host::own_program(per_user ? "orvex-uninstall-user.exe" : "orvex-uninstall.exe");
}

void check_runs_as_invoker(const std::string& path, const char* what, const char* wanted,
                           Diagnostics& diag) {
  host::InputFile file;
  std::string error;
  // A file that cannot be opened counts as having no level and gives no error here; both callers
  // read the program first and report that failure themselves.
  ExecutionLevel level =
      file.open(path, &error) ? read_execution_level(file) : ExecutionLevel::none;
  if (level == ExecutionLevel::require_administrator || level == ExecutionLevel::highest_available)
    diag.error(std::string("the ") + what + " " + path +
               " asks for administrator rights in its manifest; a per-user setup (product.scope "
               "= \"user\") needs one that runs with the user's own, such as " +
               wanted);
}

// The summary may be null, and it is filled only after the output files are written; an early
// return leaves it untouched.
void build_setup(const BuildOptions& options, Diagnostics& diag, BuildSummary* summary) {
  Project project = load_project(options.project, diag);
  if (diag.failed()) return;
  if (!options.payload.empty()) {
    project.build.payload_root = host::absolute(options.payload);
    // Messages about the payload folder can then point at the option instead of a line of the
    // project.
    project.build.payload_root_where = Where{"--payload"};
    project.build.payload_given = true;
  }
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used.
  const int threads = options.threads > 0 ? options.threads
                                          : (int)std::max(1u, std::thread::hardware_concurrency());
  Plan plan(project, options, threads);
  // Set before the passes run, because plan_entries opens its spool in the output's folder. Only
  // the project's own output path is joined to the project folder; one given as an option is used
  // as it stands.
  plan.output =
      options.output.empty() ? host::join(project.dir, project.build.output) : options.output;
  // A pass may report several problems before it returns, but the next one does not start on a
  // plan that failed.
  for (Pass pass : PASSES) {
    pass(plan, diag);
    if (diag.failed()) return;
  }
  std::vector<std::string> volume_paths;
  if (!write_output_files(plan, plan.output, &volume_paths, diag)) return;
  if (summary) sum_up(plan, plan.output, std::move(volume_paths), summary);
}

}  // namespace orvex::build
