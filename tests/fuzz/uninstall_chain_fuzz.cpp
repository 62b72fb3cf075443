// libFuzzer target: any bytes behind the uninstaller's image are refused or
// read within them, and whatever is accepted plans and composes paths that
// stay inside their buffers and never step up with "..".
#include <cstring>
#include <vector>

#include "uninstaller/chain_reader.h"
#include "uninstaller/record_paths.h"
#include "uninstaller/removal_order.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  static UninstallChain chain;
  if (read_uninstall_chain(bytes.data(), (uint32_t)bytes.size(), &chain) != CHAIN_OK) return 0;
  std::vector<RemovalStep> steps(chain.record_count);
  const char* base = "C:\\Program Files\\Product";
  if (!plan_removal(chain, base, steps.data())) return 0;
  for (const RemovalStep& s : steps) {
    uint32_t offset = s.offset;
    FileRecord r;
    if (s.kind != STEP_FILE) continue;
    if (!read_file_record(chain, s.end, &offset, &r)) __builtin_trap();
    char path[260];
    if (!compose_record_path(base, r.folder, r.name, path, sizeof path)) __builtin_trap();
    if (std::strstr(path, "..")) __builtin_trap();
  }
  return 0;
}
