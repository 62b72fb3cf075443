// Makes the package of the install-throughput benchmark from real files:
//   orvex-bench-package ROOT LIST PACKAGE INDEX
// LIST names the files, relative to ROOT, one a line. Each becomes a zlib
// entry and an item of the installation folder. INDEX receives, per entry,
// its file offset in PACKAGE, its packed size and its relative path, for
// the plain decoding loop the engine is measured against.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "orvex/format.h"
#include "orvex/items.h"
#include "writer/header_writer.h"
#include "writer/item_writer.h"
#include "writer/message_table_writer.h"
#include "writer/package_writer.h"

using namespace orvex;
using namespace orvex::writer;

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "orvex-bench-package: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: orvex-bench-package ROOT LIST PACKAGE INDEX\n");
    return 2;
  }
  const std::string root = argv[1];
  std::ifstream list(argv[2]);
  if (!list) return fail(std::string("cannot read ") + argv[2]);

  DataArea data;
  std::vector<ItemEntry> items;
  uint64_t bytes = 0;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty()) continue;
    Bytes content;
    if (!read_file(root + "/" + line, &content)) return fail("cannot read " + line);
    ItemEntry e;
    e.flags = ITEM_OS_MASK;
    e.relative_path = line;
    for (char& c : e.relative_path)
      if (c == '/') c = '\\';
    e.set_contents(data.add(content.data(), content.size(), {Method::zlib, 6}));
    items.push_back(e);
    bytes += content.size();
  }

  SetupHeaderRecord header;
  header.wizard_width = 490;
  header.wizard_height = 348;
  MessageTableRecord table;
  std::vector<std::string> general(33);
  general[0] = "Orvex Benchmark";
  table.groups[MT_GROUP_GENERAL] = general;
  Bytes header_bytes, table_bytes, list_bytes;
  std::string error;
  if (!write_setup_header(header, &header_bytes, &error) ||
      !write_message_table(table, &table_bytes, &error) || !item_list(items, &list_bytes, &error))
    return fail(error);

  PackageWriter w;
  w.add_chunk(CHUNK_SETUP_HEADER, header_bytes);
  w.add_chunk(CHUNK_MESSAGE_TABLE, table_bytes);
  w.add_chunk(CHUNK_ITEM_LIST, list_bytes, {Method::zlib, 6});
  w.set_data_area(data.bytes());
  Bytes setup;
  if (!w.write_setup({}, &setup, &error)) return fail(error);
  if (!write_file_atomic(argv[3], setup, &error)) return fail(error);

  const uint64_t data_start = setup.size() - data.bytes().size();
  std::string index;
  for (const ItemEntry& e : items)
    index += std::to_string(data_start + e.data_offset) + " " + std::to_string(e.packed_size) +
             " " + e.relative_path + "\n";
  if (!write_file_atomic(argv[4], Bytes(index.begin(), index.end()), &error)) return fail(error);
  std::printf("%zu files, %.1f MB, packed %.1f MB\n", items.size(), bytes / 1e6,
              data.bytes().size() / 1e6);
  return 0;
}
