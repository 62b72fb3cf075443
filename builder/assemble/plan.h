// The plan of one build. Each pass fills its part from the project and the
// parts before it: languages, items, entries, pictures, chunks, volumes.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "assemble/build.h"
#include "layout/layout.h"
#include "media/dib.h"
#include "payload/entry_stream.h"
#include "payload/spool.h"
#include "payload/store.h"
#include "project/project.h"
#include "sign/signer.h"
#include "writer/item_writer.h"
#include "writer/message_table_writer.h"
#include "writer/package_writer.h"

namespace orvex::build {

using writer::Bytes;

// One language: its message table and what its item records need.
struct LanguagePlan {
  const Language* lang = nullptr;
  std::string product_utf8;
  std::string title_utf8;  // {product} filled in
  std::string product_encoded;
  writer::MessageTableRecord table;
  std::vector<int> pages;
  std::vector<std::string> uninstaller_texts;  // encoded
  std::string needs_64bit_text;                // encoded; a 64-bit product's only
};

// A payload file one [[files]] rule matched.
struct Match {
  const FileRule* rule;
  std::string relative;  // backslash-separated destination path
  int source;            // index into Plan::source_paths
};

// A record of an item list and where its contents come from.
struct PlannedItem {
  writer::ItemEntry entry;
  int source = -1;       // index into the distinct source files, or -1
  int memory_blob = -1;  // index into in-memory contents (uninstaller data)
  Where where;
};

// The data area: stored entries in order (an entry shared across parts may
// appear twice), and the records with their offsets.
struct DataAreaPlan {
  std::vector<int> order;  // indexes into Plan::stored, in data-area order
  uint64_t total = 0;      // bytes of the data area
  std::vector<std::vector<writer::ItemEntry>> entries;  // per language, with offsets
};

struct Plan {
  Plan(const Project& p, const BuildOptions& o, int t) : project(p), options(o), threads(t) {}
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  const Project& project;
  const BuildOptions& options;
  const int threads;
  std::string output;    // the setup file to write
  bool signing = false;  // setup.exe and the uninstaller are signed by `signer`
  Signer signer;

  // Languages: message tables, page sequences, uninstaller texts.
  std::vector<LanguagePlan> languages;
  std::set<int> pages;    // every page some language shows
  Bytes language_choice;  // CHUNK_LANGUAGE_CHOICE's body; empty: no chunk

  // Items: the distinct source files, what the rules matched, the records.
  std::vector<std::string> source_paths;  // in order of first use
  std::vector<bool> want_version;
  std::vector<bool> source_links;  // the source is a symbolic link (to a payload file)
  std::vector<Match> matches;
  std::vector<SourceInfo> sources;
  Bytes uninstaller_image;
  std::string uninstaller_path;                 // where it was read from
  std::vector<Bytes> memory_blobs;              // uninstaller data, per language
  std::vector<std::vector<PlannedItem>> items;  // per language

  // Entries: identical contents stored once, compressed into the spool in
  // order of first use.
  std::vector<int> entry_of_source;  // per source: its index in `stored`, -1 when unused
  // Per source in a solid block: where it begins in the block's stream; -1
  // for a content stored on its own.
  std::vector<int64_t> block_offset_of_source;
  std::vector<int> entry_of_memory;  // per in-memory content
  std::vector<StoredContent> stored;
  Spool spool;

  // Pictures: the wizard's layout and the pictures it numbers.
  HeaderLayout layout;
  std::vector<Dib> page_pictures;
  std::vector<Dib> page_picture_doubles;  // by picture; width 0: none; empty: none at all
  std::vector<Bytes> background_pictures;
  Bytes screen_sizes;

  // Chunks that do not depend on where entries lie, and the engine.
  Bytes header;
  std::vector<Bytes> tables, registry_blocks;      // per language
  Bytes background_title, background_title_style;  // empty: no title
  Bytes product_entry;                             // empty: no CHUNK_PRODUCT_ENTRY
  Bytes install_scope;                             // empty: no CHUNK_INSTALL_SCOPE
  Bytes architecture;                              // empty: no CHUNK_ARCHITECTURE
  std::string stub_path;
  Bytes stub;

  // Volumes: the data area laid out; setup.exe up to the data area, and the
  // data-area bytes of each part (part 0 in setup.exe, then the volume files).
  DataAreaPlan area;
  Bytes setup_head;
  std::vector<uint64_t> part_lengths;
  Bytes volume_digests;  // CHUNK_VOLUME_DIGESTS's body once hashed; empty before
};

}  // namespace orvex::build
