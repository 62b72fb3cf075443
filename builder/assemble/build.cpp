// The driver: loads the project, runs the passes over one plan, writes the
// files and sums up what was built.
#include "assemble/build.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "assemble/output_files.h"
#include "assemble/passes.h"

namespace fs = std::filesystem;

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
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return name;
  fs::path dir = self.parent_path();
  for (fs::path candidate :
       {dir / name, dir / "windows" / name, dir / ".." / "share" / "orvex" / name})
    if (fs::exists(candidate, ec)) return candidate.lexically_normal().string();
  return (dir / name).string();
}

}  // namespace

std::string default_stub_path() { return program_beside_builder("orvex-stub.exe"); }

std::string default_uninstaller_path() { return program_beside_builder("orvex-uninstall.exe"); }

std::string default_uidriver_path() { return program_beside_builder("orvex-uidriver.exe"); }

void build_setup(const BuildOptions& options, Diagnostics& diag, BuildSummary* summary) {
  Project project = load_project(options.project, diag);
  if (diag.failed()) return;
  if (!options.payload.empty()) {
    std::error_code ec;
    project.build.payload_root = fs::absolute(options.payload, ec).lexically_normal().string();
    project.build.payload_root_where = Where{"--payload"};
    project.build.payload_given = true;
  }
  const int threads = options.threads > 0 ? options.threads
                                          : (int)std::max(1u, std::thread::hardware_concurrency());
  Plan plan(project, options, threads);
  plan.output = options.output.empty() ? (fs::path(project.dir) / project.build.output).string()
                                       : options.output;
  for (Pass pass : PASSES) {
    pass(plan, diag);
    if (diag.failed()) return;
  }
  std::vector<std::string> volume_paths;
  if (!write_output_files(plan, plan.output, &volume_paths, diag)) return;
  if (summary) sum_up(plan, plan.output, std::move(volume_paths), summary);
}

}  // namespace orvex::build
