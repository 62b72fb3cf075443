// Builds the example installer from the engine: a settings header, an
// English message table and the example's payload in the data area.
//   orvex-example STUB PAYLOAD_FILE OUTPUT
#include <cstdio>
#include <string>

#include "orvex/format.h"
#include "package/package_writer.h"

using namespace orvex;
using namespace orvex::writer;

static Bytes message_table() {
  // Zeros fill the 110-byte fixed part, MT_FIXED_SIZE, so each offset not set below reads as
  // absent.
  Bytes t(110, 0);
  // The end mark in the first byte of the page sequence makes that sequence empty.
  t[50] = 0xFF;
  uint32_t group = (uint32_t)t.size();
  // Group 7, the general messages, has its offset at 62 + 4 * 7 = 90, low byte first: 110 is
  // stored as 6E 00 00 00.
  for (int i = 0; i < 4; ++i) t[62 + 4 * 7 + i] = (uint8_t)(group >> (8 * i));
  const char* texts[] = {"Orvex Example Setup", "Select a folder", "Folder:", "Drives:"};
  put_u16(t, 4);
  // The added 1 keeps each text's terminating zero.
  for (const char* s : texts) put_bytes(t, s, std::string(s).size() + 1);
  return t;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvex-example STUB PAYLOAD_FILE OUTPUT\n");
    return 2;
  }
  Bytes stub, payload;
  if (!read_file(argv[1], &stub) || !read_file(argv[2], &payload)) {
    std::fprintf(stderr, "orvex-example: cannot read the engine or the payload\n");
    return 1;
  }
  PackageWriter w;
  w.add_chunk(CHUNK_SETUP_HEADER, Bytes(170, 0), {Method::zlib, 9});
  w.add_chunk(CHUNK_MESSAGE_TABLE, message_table(), {Method::zlib, 9});
  DataArea data;
  data.add(payload.data(), payload.size(), {Method::zlib, 9});
  w.set_data_area(data.bytes());
  Bytes setup;
  std::string error;
  // The output is written only once the setup has been built; a failure of either step is reported
  // through the same error text.
  if (!w.write_setup(stub, &setup, &error) || !write_file_atomic(argv[3], setup, &error)) {
    std::fprintf(stderr, "orvex-example: %s\n", error.c_str());
    return 1;
  }
  std::printf("orvex-example: wrote %s (%zu bytes)\n", argv[3], setup.size());
  return 0;
}
