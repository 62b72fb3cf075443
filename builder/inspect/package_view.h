// Reading a setup file the way the engine does, for inspect, verify and
// extract: the chunks (decoded), the settings header, the languages with
// their texts and item lists, and the data area across the volume files.
// Every offset comes from the file and is checked before use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "inspect/signature.h"
#include "project/diagnostics.h"
#include "writer/package_writer.h"

namespace orvex::build {

struct ChunkView {
  uint16_t type = 0;
  uint16_t flags = 0;
  uint32_t body_size = 0;
  uint64_t offset = 0;    // file offset of the chunk header
  writer::Bytes content;  // decoded body
  std::string error;      // why the body could not be decoded
};

struct LanguageView {
  writer::Bytes table;
  writer::Bytes items;  // the item list body, empty when absent
  bool has_items = false;
  bool items_valid = false;
  writer::Bytes uninstall_registry;
  bool has_uninstall_registry = false;
  // Its record of CHUNK_LANGUAGE_CHOICE, when the package has the chunk.
  uint16_t language_id = 0;
  uint16_t code_page = 0;  // 0: plain ASCII
  std::string language_name;
};

struct VolumeView {
  std::string path;
  writer::Bytes data;  // the bytes after the u32 length
  uint32_t declared = 0;
  writer::Bytes sha256;  // of the whole file
};

struct BlockCursor;

struct PackageView {
  std::string path;
  writer::Bytes file;
  uint64_t magic_offset = 0;
  std::vector<ChunkView> chunks;
  bool has_end = false;
  uint64_t data_start = 0;
  uint32_t data_length = 0;
  writer::Bytes header;
  bool has_header = false;
  writer::Bytes uninstaller;
  bool has_uninstaller = false;
  std::vector<LanguageView> languages;
  std::vector<VolumeView> volumes;
  // CHUNK_VOLUME_DIGESTS: the digest of each volume file the package lists.
  std::vector<writer::Bytes> volume_digests;
  bool has_volume_digests = false;
  // CHUNK_PRODUCT_ENTRY: its ENTRY_FIELD_COUNT texts, in the ENTRY_ order.
  std::vector<std::string> product_entry;
  bool has_product_entry = false;
  // CHUNK_INSTALL_SCOPE: its SCOPE_ bits; 0 without one.
  uint32_t install_scope = 0;
  // The setup file's signature, and the one of the uninstaller it carries.
  SignatureView signature;
  SignatureView uninstaller_signature;
  // CHUNK_ARCHITECTURE: "x64", and each language's text for 32-bit Windows.
  std::string architecture;
  std::vector<std::string> needs_64bit_texts;
  // CHUNK_LANGUAGE_CHOICE: its LANGUAGE_* flags; the records are in `languages`.
  uint16_t language_choice_flags = 0;
  bool has_language_choice = false;
  std::vector<std::string> problems;  // found while reading; the file is damaged

  // Total bytes of the data area over the parts that are present.
  uint64_t data_total() const;
  // Copies data-area bytes; false when they lie outside the parts present.
  bool read_data(uint64_t offset, uint8_t* out, uint64_t count) const;
  // Decodes the stored entry of `packed` bytes at `offset` of the data area
  // (at most `size` + 1 bytes, so that a longer content shows); false with
  // the reason when it cannot be read or decoded.
  bool decode_entry(uint32_t offset, uint32_t packed, uint32_t size, writer::Bytes* out,
                    std::string* error) const;
  // Decodes `size` bytes from `at` of the solid block of `packed` bytes at
  // `offset` (fewer when the block ends first) as the engine does: forward,
  // the block reopened for an item it has passed. With `out` null the
  // bytes are dropped and the block is decoded to its end. False with the
  // reason when it cannot be read or decoded.
  bool decode_block(uint32_t offset, uint32_t packed, uint32_t at, uint32_t size,
                    writer::Bytes* out, std::string* error) const;
  // The method, filter bits and dictionary of the entry at `offset` (filter
  // and dictionary 0 for the other methods); false when it cannot be read.
  bool entry_method(uint32_t offset, uint32_t packed, uint8_t* method, uint8_t* filters,
                    uint32_t* dictionary) const;

  mutable std::shared_ptr<BlockCursor> cursor;  // the block decode_block reads on
};

// Reads the setup file and the volume files beside it. False (with the
// reason) only when no package can be found or its chunk framing is broken.
bool open_package(const std::string& path, PackageView* view, std::string* error);
// The same, with the reason reported to `diag`.
bool open_package(const std::string& path, PackageView* view, Diagnostics& diag);

}  // namespace orvex::build
