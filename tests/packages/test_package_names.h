// The files the test package generator writes, by name: the generator saves
// each under its constant and the Windows tests load it by the same one.
// Also the stand-in uninstaller image the packages carry.
#pragma once
#include <stddef.h>

#include <string>

namespace test_packages {

// The package reader's: whole programs (the engine with a package, or none).
constexpr const char* GOOD_EXE = "good.exe";
constexpr const char* NO_PACKAGE_EXE = "no-package.exe";
constexpr const char* DAMAGED_EXE = "damaged.exe";

// Where the magic lies.
constexpr const char* MAGIC_FIRST_PKG = "magic-first.pkg";
constexpr const char* MAGIC_LAST_PKG = "magic-last.pkg";
constexpr const char* MAGIC_BEYOND_PKG = "magic-beyond.pkg";
constexpr const char* MAGIC_TOO_EARLY_PKG = "magic-too-early.pkg";
constexpr const char* TINY_PKG = "tiny.pkg";

// How the chunks are walked and decoded, background variants, completeness,
// invalid packages.
constexpr const char* WALK_SKIPS_PKG = "walk-skips.pkg";
constexpr const char* SIZE_MISMATCH_PKG = "size-mismatch.pkg";
constexpr const char* DAMAGED_BZIP2_PKG = "damaged-bzip2.pkg";
constexpr const char* UNKNOWN_METHOD_PKG = "unknown-method.pkg";
constexpr const char* HEADER_CUT_PKG = "header-cut.pkg";
constexpr const char* BODY_PAST_END_PKG = "body-past-end.pkg";
constexpr const char* NO_END_PKG = "no-end.pkg";
constexpr const char* BACKGROUND_VARIANTS_PKG = "background-variants.pkg";
constexpr const char* BACKGROUND_NO_LIST_PKG = "background-no-list.pkg";
constexpr const char* DATA_TRUNCATED_PKG = "data-truncated.pkg";
constexpr const char* SINGLE_PAGE_NO_DATA_PKG = "single-page-no-data.pkg";
constexpr const char* RESUME_EXACT_PKG = "resume-exact.pkg";
constexpr const char* RESUME_EXTRA_PKG = "resume-extra.pkg";
constexpr const char* NO_MESSAGE_TABLE_PKG = "no-message-table.pkg";
constexpr const char* DEFAULT_LANGUAGE_MISSING_PKG = "default-language-missing.pkg";
constexpr const char* SEVENTEEN_LANGUAGES_PKG = "seventeen-languages.pkg";
constexpr const char* ITEMS_BEFORE_LANGUAGE_PKG = "items-before-language.pkg";
constexpr const char* REGISTRY_BEFORE_LANGUAGE_PKG = "registry-before-language.pkg";

// The texts: header pages and bars, message tables, two languages.
constexpr const char* HEADER_PAGES_PKG = "header-pages.pkg";
constexpr const char* HEADER_PAGE_OUTSIDE_PKG = "header-page-outside.pkg";
constexpr const char* HEADER_BAR_OUTSIDE_PKG = "header-bar-outside.pkg";
constexpr const char* TABLE_TOO_SHORT_PKG = "table-too-short.pkg";
constexpr const char* TWO_LANGUAGES_PKG = "two-languages.pkg";

// Item lists, good and rejected.
constexpr const char* ITEMS_GOOD_PKG = "items-good.pkg";
constexpr const char* ITEMS_UNTERMINATED_PKG = "items-unterminated.pkg";
constexpr const char* ITEMS_OVERCOUNTED_PKG = "items-overcounted.pkg";

// Installations.
constexpr const char* INSTALL_BASIC_PKG = "install-basic.pkg";
constexpr const char* INSTALL_PROGRESS_PKG = "install-progress.pkg";
constexpr const char* INSTALL_TWENTY_PKG = "install-twenty.pkg";
constexpr const char* INSTALL_SOLID_PKG = "install-solid.pkg";
constexpr const char* INSTALL_SOLID_DAMAGED_PKG = "install-solid-damaged.pkg";
constexpr const char* LZMA_WINDOW_EXCEEDED_PKG = "lzma-window-exceeded.pkg";
constexpr const char* LZMA_WINDOW_REFUSED_PKG = "lzma-window-refused.pkg";
constexpr const char* INSTALL_SHORT_PKG = "install-short.pkg";
constexpr const char* INSTALL_LARGE_PKG = "install-large.pkg";
constexpr const char* INSTALL_TOO_LONG_PKG = "install-too-long.pkg";
constexpr const char* INSTALL_VERSIONS_PKG = "install-versions.pkg";
constexpr const char* INSTALL_LOCKED_PKG = "install-locked.pkg";
constexpr const char* INSTALL_INTEGRATION_PKG = "install-integration.pkg";
constexpr const char* INSTALL_REUSE_PKG = "install-reuse.pkg";

// Over volume files: the writer names each volume after its package (.D01, .D02).
constexpr const char* INSTALL_VOLUMES_PKG = "install-volumes.pkg";
constexpr const char* INSTALL_VOLUMES_D01 = "install-volumes.D01";
constexpr const char* INSTALL_VOLUMES_D02 = "install-volumes.D02";
constexpr const char* INSTALL_VOLUME_EDGE_PKG = "install-volume-edge.pkg";
constexpr const char* INSTALL_VOLUME_EDGE_D01 = "install-volume-edge.D01";
constexpr const char* INSTALL_VOLUME_SILENT_PKG = "install-volume-silent.pkg";

// Destinations, the uninstall chain, programs, the probe.
constexpr const char* DESTINATIONS_PKG = "destinations.pkg";
constexpr const char* CHAIN_BASIC_PKG = "chain-basic.pkg";
constexpr const char* CHAIN_UPDATE_PKG = "chain-update.pkg";
constexpr const char* PROGRAMS_STAGES_PKG = "programs-stages.pkg";
constexpr const char* PROGRAMS_WAIT_PKG = "programs-wait.pkg";
constexpr const char* PROGRAMS_MSI_PKG = "programs-msi.pkg";
constexpr const char* PROBE_TWO_LANGUAGES_PKG = "probe-two-languages.pkg";

// One package per compression method, by the method's project-file name:
// its chunks compressed with it, and an installation whose entry is damaged.
inline std::string method_pkg(const std::string& method) { return method + ".pkg"; }
inline std::string install_damaged_pkg(const std::string& method) {
  return "install-" + method + "-damaged.pkg";
}

// Hostile packages (the refused destinations are hostile_case_pkg below).
constexpr const char* HOSTILE_INFLATES_PKG = "hostile-inflates.pkg";
constexpr const char* HOSTILE_UNINSTALLER_PKG = "hostile-uninstaller.pkg";

// One setup per case of page_sequences::CASES (page_sequence_cases.h).
inline std::string page_sequence_exe(int index) {
  return "pages-" + std::to_string(index) + ".exe";
}

// One package per case of hostile::CASES (hostile_cases.h).
inline std::string hostile_case_pkg(int index) {
  return "hostile-" + std::to_string(index) + ".pkg";
}

// The uninstaller chunk of the packages that have one: the engine writes
// it as the uninstaller's image and appends the uninstall chain behind it.
constexpr char STAND_IN_UNINSTALLER[] = "UNINSTALLER-IMAGE;";
constexpr size_t STAND_IN_UNINSTALLER_SIZE = sizeof STAND_IN_UNINSTALLER - 1;

}  // namespace test_packages
