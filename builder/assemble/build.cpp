// The driver: loads the project, runs the passes over one plan, writes the
// files and sums up what was built.
#include "assemble/build.h"

#include <algorithm>
#include <thread>

#include "assemble/output_files.h"
#include "assemble/passes.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/process.h"

namespace orvex::build {

namespace {

using Pass = void (*)(Plan&, Diagnostics&);
constexpr Pass PASSES[] = {plan_languages, plan_items,  plan_entries,
                           plan_pictures,  plan_chunks, plan_volumes};

void sum_up(const Plan& plan, const std::string& output, std::vector<std::string> volume_paths,
            BuildSummary* summary) {
  summary->output = output;
  summary->payload = plan.project.build.payload_root;
  summary->output_size = plan.setup_head.size() + plan.part_lengths[0];
  summary->volumes = std::move(volume_paths);
  for (size_t p = 1; p < plan.part_lengths.size(); ++p)
    summary->volume_sizes.push_back(4 + plan.part_lengths[p]);
  summary->languages = plan.languages.size();
  for (const auto& l : plan.items) summary->items += l.size();
  summary->files = plan.sources.size();
  summary->entries = plan.area.order.size();
  for (const SourceInfo& s : plan.sources) summary->payload_bytes += s.size;
  summary->packed_bytes = plan.area.total;
  summary->threads = plan.threads;
}

}  // namespace

namespace {

// A Windows program of the build beside the running builder, in its build
// tree or in the installed share folder.
std::string program_beside_builder(const char* name) {
  const std::string self = host::own_program_path();
  if (self.empty()) return name;
  const std::string dir = host::folder_of(self);
  for (const char* place : {"", "windows/", "../share/orvex/"}) {
    std::string candidate = host::from_path(
        host::to_path(host::join(dir, place + std::string(name))).lexically_normal());
    if (host::exists(candidate)) return candidate;
  }
  return host::join(dir, name);
}

}  // namespace

std::string default_stub_path() { return program_beside_builder("orvex-stub.exe"); }

std::string default_uninstaller_path() { return program_beside_builder("orvex-uninstall.exe"); }

void build_setup(const BuildOptions& options, Diagnostics& diag, BuildSummary* summary) {
  Project project = load_project(options.project, diag);
  if (diag.failed()) return;
  const int threads = options.threads > 0 ? options.threads
                                          : (int)std::max(1u, std::thread::hardware_concurrency());
  Plan plan(project, options, threads);
  plan.output =
      options.output.empty() ? host::join(project.dir, project.build.output) : options.output;
  for (Pass pass : PASSES) {
    pass(plan, diag);
    if (diag.failed()) return;
  }
  std::vector<std::string> volume_paths;
  if (!write_output_files(plan, plan.output, &volume_paths, diag)) return;
  if (summary) sum_up(plan, plan.output, std::move(volume_paths), summary);
}

}  // namespace orvex::build
