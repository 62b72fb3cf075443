// The host's files on Windows: wide calls on long-path forms, reparse
// points (symbolic links, junctions) told apart as links.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/files.h"
#include "host/paths.h"
#include "host/wide_paths.h"

namespace fs = std::filesystem;

namespace orvex::build::host {

namespace {

HANDLE handle_of(intptr_t h) { return (HANDLE)h; }
intptr_t stored(HANDLE h) { return h == INVALID_HANDLE_VALUE ? -1 : (intptr_t)h; }

std::string last_error() { return system_message(GetLastError()); }

// A reparse point is a link (a symbolic link, a junction, a WSL link, or
// one Wine shows for a Unix link with no tag) unless its tag is one of
// those that keep the data in place: cloud, deduplicated, compressed or
// archived files and folders.
bool is_link_tag(DWORD tag) {
  constexpr DWORD CLOUD = 0x9000001A, CLOUD_MASK = 0xFFFF0FFF;
  constexpr DWORD DATA_TAGS[] = {0x80000013 /* dedup */,
                                 0xC0000004 /* HSM */,
                                 0x80000006 /* HSM2 */,
                                 0x80000007 /* SIS */,
                                 0x80000008 /* WIM */,
                                 0x80000017 /* WOF */,
                                 0x80000021 /* OneDrive */};
  if ((tag & CLOUD_MASK) == CLOUD) return false;
  for (DWORD t : DATA_TAGS)
    if (tag == t) return false;
  return true;
}

// A handle for looking at a name: through its links, or at the name itself.
HANDLE open_for_looking(const std::string& path, bool follow) {
  return CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                     nullptr);
}

// What an open handle is; `on_name`: the handle is on a reparse point
// itself, whose attributes `reparse` tells.
Kind kind_of_handle(HANDLE h, bool on_name, bool* reparse) {
  switch (GetFileType(h)) {
    case FILE_TYPE_CHAR:
      return Kind::character_device;
    case FILE_TYPE_PIPE:
      return Kind::fifo;
    case FILE_TYPE_DISK:
      break;
    default:
      return Kind::other;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return Kind::other;
  *reparse = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if (on_name && *reparse) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    // A reparse point that is no link (a cloud or deduplicated file) is
    // the file or folder it stands for.
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) ||
        is_link_tag(tag.ReparseTag))
      return Kind::link;
  }
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::file;
}

// From the attributes alone, where a name cannot be opened (a file held
// open without sharing).
Kind kind_of_attributes(const std::string& path) {
  DWORD a = GetFileAttributesW(system_path(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return Kind::missing;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::file;
}

Kind look(const std::string& path, bool follow) {
  HANDLE h = open_for_looking(path, follow);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ||
        e == ERROR_BAD_NETPATH || e == ERROR_BAD_NET_NAME || e == ERROR_INVALID_DRIVE ||
        e == ERROR_NOT_READY || e == ERROR_CANT_RESOLVE_FILENAME)
      return Kind::missing;
    return kind_of_attributes(path);
  }
  bool reparse = false;
  Kind kind = kind_of_handle(h, !follow, &reparse);
  CloseHandle(h);
  // Wine shows a Unix link to a folder as a reparse point by its name's
  // attributes alone.
  if (!follow && !reparse && kind == Kind::folder) {
    DWORD a = GetFileAttributesW(system_path(path).c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return Kind::link;
  }
  return kind;
}

bool write_all(HANDLE h, const uint8_t* data, size_t size, const uint64_t* offset,
               std::string* error) {
  uint64_t at = offset ? *offset : 0;
  while (size > 0) {
    DWORD want = (DWORD)std::min<size_t>(size, 1u << 30), done = 0;
    OVERLAPPED o = {};
    o.Offset = (DWORD)at;
    o.OffsetHigh = (DWORD)(at >> 32);
    if (!WriteFile(h, data, want, &done, offset ? &o : nullptr) || done == 0) {
      *error = last_error();
      return false;
    }
    data += done;
    size -= done;
    at += done;
  }
  return true;
}

// Reads up to `size` bytes at `offset`: the count, short only at the end.
int64_t read_at_offset(HANDLE h, uint8_t* out, size_t size, uint64_t offset, std::string* error) {
  size_t got = 0;
  while (got < size) {
    DWORD want = (DWORD)std::min<size_t>(size - got, 1u << 30), done = 0;
    OVERLAPPED o = {};
    o.Offset = (DWORD)(offset + got);
    o.OffsetHigh = (DWORD)((offset + got) >> 32);
    if (!ReadFile(h, out + got, want, &done, &o)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      *error = last_error();
      return -1;
    }
    if (done == 0) break;
    got += done;
  }
  return (int64_t)got;
}

}  // namespace

Kind kind_of(const std::string& path) { return look(path, false); }

Kind target_kind(const std::string& path) { return look(path, true); }

bool file_size(const std::string& path, uint64_t* size) {
  if (target_kind(path) != Kind::file) return false;
  HANDLE h = open_for_looking(path, true);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER n;
  bool ok = GetFileSizeEx(h, &n);
  CloseHandle(h);
  if (ok) *size = (uint64_t)n.QuadPart;
  return ok;
}

bool canonical(const std::string& path, std::string* out) {
  HANDLE h = open_for_looking(path, true);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), (DWORD)buffer.size(), VOLUME_NAME_DOS);
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, buffer.data(), (DWORD)buffer.size(), VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (n == 0 || n >= buffer.size()) return false;
  *out = narrow(without_prefix(std::wstring(buffer.data(), n)));
  return true;
}

std::string weakly_canonical(const std::string& path) {
  fs::path p = to_path(absolute(path)).lexically_normal();
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  // The longest leading part that exists, then the rest as written.
  std::vector<fs::path> rest;
  for (fs::path head = p;;) {
    std::string c;
    if (canonical(from_path(head), &c)) {
      fs::path out = to_path(c);
      for (auto it = rest.rbegin(); it != rest.rend(); ++it) out /= *it;
      return from_path(out);
    }
    fs::path up = head.parent_path();
    if (up == head || !head.has_relative_path()) break;
    rest.push_back(head.filename());
    head = up;
  }
  return from_path(p);
}

std::string absolute(const std::string& path) {
  std::wstring w = wide(path.empty() ? "." : path);
  DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::vector<wchar_t> buffer(n);
  DWORD got = GetFullPathNameW(w.c_str(), n, buffer.data(), nullptr);
  if (got == 0 || got >= n) return path;
  return narrow(without_prefix(std::wstring(buffer.data(), got)));
}

bool make_folder(const std::string& path, std::string* error) {
  if (CreateDirectoryW(system_path(path).c_str(), nullptr)) return true;
  *error = last_error();
  return false;
}

bool make_folders(const std::string& path) {
  fs::path full = to_path(absolute(path));
  fs::path at;
  std::string ignored;
  for (const fs::path& part : full) {
    at /= part;
    if (!at.has_relative_path()) continue;  // the drive or the share
    const std::string here = from_path(at);
    if (!is_folder(here)) make_folder(here, &ignored);
  }
  return is_folder(path);
}

bool remove_file(const std::string& path, std::string* error) {
  if (DeleteFileW(system_path(path).c_str())) return true;
  *error = last_error();
  return false;
}

bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExW(system_path(from).c_str(), system_path(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = last_error();
  return false;
}

void walk(const std::string& folder, const std::function<void(const std::string&, Kind)>& visit) {
  // Folders still to list, relative to `folder`; a list, not recursion,
  // however deep the tree.
  std::vector<std::string> pending{""};
  const std::string base = folder.empty() ? "." : folder;
  const char* sep = base.back() == '\\' || base.back() == '/' ? "" : "\\";
  while (!pending.empty()) {
    const std::string rel = std::move(pending.back());
    pending.pop_back();
    std::string below = base + sep + rel;
    std::replace(below.begin(), below.end(), '/', '\\');
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(system_path(below + (rel.empty() ? "" : "\\") + "*").c_str(),
                                   FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) continue;  // unreadable: passed over
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::string path = rel + (rel.empty() ? "" : "/") + narrow(name);
      Kind kind =
          (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && is_link_tag(data.dwReserved0)
              ? Kind::link
          : (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder
                                                               : Kind::file;
      if (kind == Kind::folder) pending.push_back(path);
      visit(path, kind);
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
}

bool make_private_folder(const std::string& parent, const std::string& prefix, std::string* path,
                         std::string* error) {
  // CreateDirectory fails on a name that exists: a few tries find a free one.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char unique[48];
    std::snprintf(unique, sizeof unique, "%lu-%lu-%u", (unsigned long)GetCurrentProcessId(),
                  (unsigned long)GetTickCount(), counter++);
    std::string candidate = parent + "\\" + prefix + unique;
    if (CreateDirectoryW(system_path(candidate).c_str(), nullptr)) {
      *path = candidate;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  *error = last_error();
  return false;
}

void remove_tree(const std::string& path) {
  std::vector<std::string> folders;
  const std::string base = path + "\\";
  walk(path, [&](const std::string& rel, Kind kind) {
    std::string full = base + rel;
    std::replace(full.begin(), full.end(), '/', '\\');
    if (kind == Kind::folder)
      folders.push_back(full);
    else if (!DeleteFileW(system_path(full).c_str()))
      RemoveDirectoryW(system_path(full).c_str());  // a link to a folder
  });
  // The deepest first: a folder's names are longer than its parent's.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : folders) RemoveDirectoryW(system_path(f).c_str());
  RemoveDirectoryW(system_path(path).c_str());
}

bool sync_file(const std::string& path, std::string* error) {
  HANDLE h = CreateFileW(system_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
  if (!ok) *error = last_error();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok;
}

std::string temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return ".";
  std::wstring folder(buffer, n);
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return narrow(folder);
}

std::string host_name(const std::string& package_name) {
  if (package_name.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, package_name.data(), (int)package_name.size(), nullptr, 0);
  std::wstring w((size_t)n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, package_name.data(), (int)package_name.size(), w.data(), n);
  return narrow(w);
}

InputFile::~InputFile() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

bool InputFile::open(const std::string& path, std::string* error) {
  HANDLE h = CreateFileW(system_path(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    // A folder cannot be opened as a file: say what it is.
    *error = e == ERROR_ACCESS_DENIED && is_folder(path) ? "not a regular file" : system_message(e);
    return false;
  }
  handle_ = stored(h);
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = "not a regular file";
    return false;
  }
  size_ = (uint64_t)info.nFileSizeHigh << 32 | info.nFileSizeLow;
  mtime_ = (int64_t)((uint64_t)info.ftLastWriteTime.dwHighDateTime << 32 |
                     info.ftLastWriteTime.dwLowDateTime);
  return true;
}

int64_t InputFile::read_at(uint8_t* out, size_t size, uint64_t offset, std::string* error) const {
  return read_at_offset(handle_of(handle_), out, size, offset, error);
}

OutputFile::~OutputFile() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

bool OutputFile::create_new(const std::string& path, std::string* error) {
  // CREATE_NEW fails on anything at the name; the flag keeps a link that
  // appears in between from being followed.
  HANDLE h = CreateFileW(system_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = last_error();
    return false;
  }
  handle_ = stored(h);
  return true;
}

bool OutputFile::write(const uint8_t* data, size_t size, std::string* error) {
  return write_all(handle_of(handle_), data, size, nullptr, error);
}

bool OutputFile::finish(bool flush, std::string* error) {
  HANDLE h = handle_of(handle_);
  handle_ = -1;
  bool ok = !flush || FlushFileBuffers(h);
  if (!ok) *error = last_error();
  if (!CloseHandle(h) && ok) {
    *error = last_error();
    ok = false;
  }
  return ok;
}

TempFile::~TempFile() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

bool TempFile::open_in(const std::string& folder, std::string* error) {
  // Deleted when its handle closes, which the system does however the
  // process ends; a name in use is passed over.
  static LONG counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    snprintf(name, sizeof name, "\\.orvex-data-%lx-%lx", GetCurrentProcessId(),
             (unsigned long)InterlockedIncrement(&counter));
    HANDLE h = CreateFileW(system_path(folder + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = stored(h);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  *error = last_error();
  return false;
}

bool TempFile::append(const uint8_t* data, size_t size, std::string* error) {
  // At its own offset: reads in between move the file pointer.
  if (!write_all(handle_of(handle_), data, size, &size_, error)) return false;
  size_ += size;
  return true;
}

bool TempFile::read(uint64_t offset, uint8_t* out, size_t size, std::string* error) const {
  int64_t n = read_at_offset(handle_of(handle_), out, size, offset, error);
  if (n >= 0 && (size_t)n != size) *error = "the temporary data file is shorter than written";
  return n >= 0 && (size_t)n == size;
}

bool TempFile::copy_to(OutputFile& out, uint64_t offset, uint64_t length,
                       std::string* error) const {
  std::vector<uint8_t> buffer((size_t)std::min<uint64_t>(length, 1u << 20));
  while (length > 0) {
    size_t want = (size_t)std::min<uint64_t>(buffer.size(), length);
    if (!read(offset, buffer.data(), want, error) || !out.write(buffer.data(), want, error))
      return false;
    offset += want;
    length -= want;
  }
  return true;
}

}  // namespace orvex::build::host
