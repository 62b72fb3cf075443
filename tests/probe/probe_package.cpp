/*
 * Brings the run state to where a package is loaded and a language active. The path must be in
 * source_path before load_package runs, and the language count is known only after it. Failures up
 * to the load go through not_loaded, which prints the complete report, so callers just return the
 * code.
 */
#include "probe_package.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "app/run_state.h"
#include "app/start_up.h"
#include "package/languages.h"
#include "package/package_reader.h"
#include "probe_json.h"
#include "system/default_folder.h"

namespace {

int not_loaded() {
  JsonWriter json(stdout);
  json.begin_object();
  json.key("loaded");
  json.boolean(false);
  json.end_object();
  json.finish();
  return 1;
}

}  // namespace

int load_probe_package(const char* package, int language) {
  reset_run_state();
  if (!start_up(GetModuleHandleA(nullptr))) return not_loaded();
  size_t n = strlen(package);
  if (n >= PATH_SIZE) return not_loaded();
  memcpy(run_state.source_path, package, n + 1);
  if (!load_package()) return not_loaded();
  find_default_folders();
  // Languages count from 0: of two, 1 is the last accepted. -1 passes this test and skips the
  // selection below.
  if (language >= run_state.language_count) {
    fprintf(stderr, "orvex-probe: the package has %d languages\n", run_state.language_count);
    return 2;
  }
  if (language >= 0) select_language(language);
  return 0;
}
