/*
 * Judges project texts before the build relies on them: one check looks for unknown path
 * variables, the other measures a typical expansion. Both return nothing and report through `diag`
 * alone, so a caller learns the outcome there.
 */
#include "assemble/path_checks.h"

#include <cctype>

#include "project/path_fit.h"

namespace orvex::build {

void check_variables(const std::string& text, const Where& where, Diagnostics& diag) {
  for (const std::string& v : unknown_variables(text))
    diag.error(where, "unknown path variable " + v +
                          " (known: #Windows#, #System#, #CommonFiles#, #Program Files#, "
                          "#Program Files (x64)#, #Program Files (x86)#, #CommonFiles (x86)#, "
                          "#System (x86)#, #MyDocuments#, #Desktop#, #AppData#, "
                          "#LocalAppData#, #UserDir#, #InstallDir#, #SourceDir#, #Date#, "
                          "#Year#, #Month#, #Day#)");
}

void check_fits(const std::string& text, size_t buffer, const Where& where, Diagnostics& diag,
                const std::string& what, const std::string& install_dir) {
  std::string e = typical_expansion(text, install_dir);
  // The 1 is the terminating zero: with a buffer of 260, 259 bytes pass and 260 are refused.
  if (e.size() + 1 > buffer)
    diag.error(where, what + " becomes " + std::to_string(e.size()) +
                          " bytes on a typical system (\"" + e.substr(0, 60) +
                          "...\"); the engine holds at most " + std::to_string(buffer - 1));
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for a non-ASCII byte.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

}  // namespace orvex::build
