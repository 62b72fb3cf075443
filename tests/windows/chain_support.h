// Reading back what an installation leaves besides its files: the uninstall
// chain of the uninstaller's file, shell links, registry texts.
#pragma once
#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

std::string shell_folder(int csidl);

struct Link {
  bool loaded = false;
  std::string target, arguments, folder, icon;
  int icon_index = 0;
  int show = 0;
};
// The link at `path` as the shell reads it.
Link read_link(const std::string& path);

struct Chunk {
  uint16_t type = 0, flags = 0;
  std::string body;
};
// The chunks from `start` to the end chunk, which must end the file; a
// malformed chain fails the calling test.
std::vector<Chunk> read_chain(const std::string& file, size_t start);
std::vector<int> chunk_types(const std::vector<Chunk>& chain);

struct FileRecord {
  std::string folder, name;
  int flags;
  bool operator==(const FileRecord& o) const {
    return folder == o.folder && name == o.name && flags == o.flags;
  }
};
struct ShortcutRecord {
  int depth;
  std::string folder, saved_folder, name;
  bool operator==(const ShortcutRecord& o) const {
    return depth == o.depth && folder == o.folder && saved_folder == o.saved_folder &&
           name == o.name;
  }
};
// The records of an UNINSTALL_FILES or UNINSTALL_SHORTCUTS chunk; its count
// and size must match them.
std::vector<FileRecord> file_records(const Chunk& chunk);
std::vector<ShortcutRecord> shortcut_records(const Chunk& chunk);
void PrintTo(const FileRecord& r, std::ostream* os);
void PrintTo(const ShortcutRecord& r, std::ostream* os);

// The Orvex Demo's shortcuts, uninstall entries and folder values, which
// every installation of the demo makes (DemoSystemChanges removes them with
// the rest of its traces).
void remove_demo_traces();
