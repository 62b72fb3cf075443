/*
 * Picks the chain's own text when it has one and the built-in English otherwise, text by text, so
 * one run may mix both.
 */
#include "uninstaller/uninstall_texts.h"

using namespace orvex;

namespace {

// Indexed by UninstallText, so the order must follow that enum; an entry missing at the end would
// be null. Texts with %s receive a path there.
const char* const ENGLISH[UTEXT_COUNT] = {
    "Uninstall",
    "Do you want to remove this program and all of its components?",
    "The program has been removed from your computer.",
    "Some elements could not be removed. You can remove them yourself.",
    "The file %s is in use. Close the program that uses it and try again.",
    "The shared file %s is no longer used by any program. Remove it?",
    "Restart Windows to complete the removal.",
    "The uninstall data of this program is damaged or incomplete. Nothing was removed.",
    "%s (in use: removed when Windows restarts)",
    "%s (folder not empty)",
    "%s (shared file kept)",
    "%s (could not be removed)",
    "Removed: %s",
};

}  // namespace

const char* uninstall_text(const UninstallChain& chain, UninstallText which) {
  const char* t = chain_text(chain, (uint32_t)which);
  return t ? t : ENGLISH[which];
}
