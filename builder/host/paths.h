// Paths as the builder holds them: UTF-8 texts on every host, turned into
// std::filesystem paths only to take them apart or join them.
#pragma once
#include <filesystem>
#include <string>

namespace orvex::build::host {

inline std::filesystem::path to_path(const std::string& utf8) {
  return std::filesystem::u8path(utf8);
}
inline std::string from_path(const std::filesystem::path& p) { return p.u8string(); }

// `rel` ('/'-separated) below `folder`, in the host's own separators.
std::string join(const std::string& folder, const std::string& rel);
// The last name of a path, and the folder before it ("" when none).
std::string file_name_of(const std::string& path);
std::string folder_of(const std::string& path);

// A path of a project file as this host reads it: a backslash separates
// folders on every host, as on Windows, so a project written on one host
// builds on the other.
std::string host_form(const std::string& project_path);
// "C:" and the like at its start: a Windows drive, which only Windows has;
// and one without a folder after it ("C:setup.exe"), relative to whatever
// that drive's current folder is.
bool names_drive(const std::string& path);
bool names_drive_relative(const std::string& path);

}  // namespace orvex::build::host
