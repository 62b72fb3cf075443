/*
 * Joins, splits and classifies paths purely as text, without looking at the disk.
 */
#include "host/paths.h"

#include <algorithm>
#include <cctype>

namespace orvex::build::host {

std::string join(const std::string& folder, const std::string& rel) {
  // An absolute `rel` replaces `folder` altogether, as the path operator does.
  std::filesystem::path p = to_path(folder) / to_path(rel);
  return from_path(p.make_preferred());
}

std::string file_name_of(const std::string& path) { return from_path(to_path(path).filename()); }

std::string folder_of(const std::string& path) { return from_path(to_path(path).parent_path()); }

std::string host_form(const std::string& project_path) {
  std::string p = project_path;
#ifndef _WIN32
  std::replace(p.begin(), p.end(), '\\', '/');
#endif
  return p;
}

bool names_drive(const std::string& path) {
  return path.size() >= 2 && std::isalpha((unsigned char)path[0]) && path[1] == ':';
}

// "C:" and "C:foo" depend on the drive's current folder and match; "C:\foo" and "C:/foo" do not.
bool names_drive_relative(const std::string& path) {
  return names_drive(path) && (path.size() == 2 || (path[2] != '\\' && path[2] != '/'));
}

}  // namespace orvex::build::host
