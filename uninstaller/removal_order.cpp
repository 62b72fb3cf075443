/*
 * Lays the chain out as a flat list of steps, reading each record once to find where the next
 * begins and whether its paths fit. The steps keep offsets, not decoded records, so whoever runs
 * them reads each record again from the same chain bytes.
 */
#include "uninstaller/removal_order.h"

#include "base/path_ops.h"
#include "uninstaller/record_paths.h"

namespace {

bool fits(const char* base_dir, ChainText folder, ChainText name) {
  char path[PATH_SIZE];
  return compose_record_path(base_dir, folder, name, path, sizeof path);
}

bool record_fits(const UninstallChain& chain, StepKind kind, const char* base_dir, uint32_t end,
                 uint32_t* offset) {
  if (kind == STEP_FILE) {
    FileRecord r;
    return read_file_record(chain, end, offset, &r) && fits(base_dir, r.folder, r.name);
  }
  if (kind == STEP_SHORTCUT) {
    ShortcutRecord r;
    return read_shortcut_record(chain, end, offset, &r) && fits(base_dir, r.folder, r.name) &&
           (r.saved_folder.length == 0 || fits(base_dir, r.saved_folder, r.name));
  }
  // A key has no path under base_dir, so being readable is enough.
  KeyRecord r;
  return read_key_record(chain, end, offset, &r);
}

// Appends the records of one span, last first.
bool add_span(const UninstallChain& chain, const Installation& in, const RecordSpan& span,
              StepKind kind, const char* base_dir, RemovalStep* steps, uint32_t* n) {
  uint32_t first = *n, offset = span.offset;
  for (uint32_t i = 0; i < span.count; ++i) {
    // Stored before record_fits moves offset on to the next record, so the step keeps this
    // record's own start.
    steps[*n] = RemovalStep{kind, in.native_64, offset, span.end};
    if (!record_fits(chain, kind, base_dir, span.end, &offset)) return false;
    ++*n;
  }
  // Records can only be walked forward, so the span is reversed afterwards: with steps 0, 1, 2 the
  // ends swap once and the middle stays.
  for (uint32_t a = first, b = *n; a + 1 < b; ++a, --b) {
    RemovalStep t = steps[a];
    steps[a] = steps[b - 1];
    steps[b - 1] = t;
  }
  return true;
}

}  // namespace

bool plan_removal(const UninstallChain& chain, const char* base_dir, RemovalStep* steps) {
  uint32_t n = 0;
  for (uint32_t i = chain.installation_count; i-- > 0;) {
    const Installation& in = chain.installations[i];
    if (!add_span(chain, in, in.shortcuts, STEP_SHORTCUT, base_dir, steps, &n) ||
        !add_span(chain, in, in.files, STEP_FILE, base_dir, steps, &n) ||
        !add_span(chain, in, in.keys, STEP_KEY, base_dir, steps, &n))
      return false;
  }
  return true;
}
