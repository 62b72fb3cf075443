#include "assemble/setup_file.h"

#include "assemble/volume_digests.h"
#include "orvex/format.h"

namespace orvex::build {

using writer::put_bytes;
using writer::put_u32;

namespace {

// The page pictures (or their doubles) in one chunk: their count, their
// offsets (0 for a picture without a double), the pictures.
Bytes page_pictures_chunk(const std::vector<Dib>& pictures) {
  Bytes c;
  put_u32(c, (uint32_t)pictures.size());
  uint32_t at = 4 + 4 * (uint32_t)pictures.size();
  for (const Dib& d : pictures) {
    put_u32(c, d.bytes.empty() ? 0 : at);
    at += (uint32_t)d.bytes.size();
  }
  for (const Dib& d : pictures) put_bytes(c, d.bytes.data(), d.bytes.size());
  return c;
}

// Everything before the languages: header, pictures, background, uninstaller.
void add_common_chunks(writer::PackageWriter& w, const Plan& plan,
                       writer::Compression compression) {
  const Project& project = plan.project;
  w.add_chunk(CHUNK_SETUP_HEADER, plan.header, compression);
  if (!plan.page_pictures.empty())
    w.add_chunk(CHUNK_PAGE_PICTURES, page_pictures_chunk(plan.page_pictures), compression);
  if (!plan.page_picture_doubles.empty()) {
    std::vector<Dib> doubles = plan.page_picture_doubles;
    doubles.resize(plan.page_pictures.size());  // pictures after the last double have none
    w.add_chunk(CHUNK_PICTURE_DOUBLES, page_pictures_chunk(doubles), compression);
  }
  if (!plan.background_pictures.empty()) {
    w.add_chunk(CHUNK_SCREEN_SIZES, plan.screen_sizes, compression);
    for (const Bytes& b : plan.background_pictures)
      w.add_chunk(CHUNK_BACKGROUND_PICTURE, b, compression);
  }
  if (!plan.background_title.empty()) {
    w.add_chunk(CHUNK_BACKGROUND_TEXT, plan.background_title, compression);
    w.add_chunk(CHUNK_BACKGROUND_TEXT_STYLE, plan.background_title_style, compression);
  }
  if (project.uninstaller.enabled)
    w.add_chunk(CHUNK_UNINSTALLER, plan.uninstaller_image, compression);
  if (!plan.product_entry.empty())
    w.add_chunk(CHUNK_PRODUCT_ENTRY, plan.product_entry, compression);
  // Stored as it is: four bytes do not compress.
  if (!plan.install_scope.empty()) w.add_chunk(CHUNK_INSTALL_SCOPE, plan.install_scope);
  if (!plan.architecture.empty()) w.add_chunk(CHUNK_ARCHITECTURE, plan.architecture, compression);
  // Stored as it is: digests do not compress, and the chunk keeps its size
  // from the layout rounds (zeros) to the final digests.
  if (plan.part_lengths.size() > 1)
    w.add_chunk(CHUNK_VOLUME_DIGESTS, plan.volume_digests.empty() ? volume_digests_placeholder(plan)
                                                                  : plan.volume_digests);
}

// Per language: its message table, item list and uninstall registry block.
bool add_language_chunks(writer::PackageWriter& w, const Plan& plan, const DataAreaPlan& area,
                         writer::Compression compression, Diagnostics& diag) {
  for (size_t li = 0; li < plan.languages.size(); ++li) {
    w.add_chunk(CHUNK_MESSAGE_TABLE, plan.tables[li], compression);
    Bytes list;
    std::string error;
    if (!writer::item_list(area.entries[li], &list, &error)) {
      diag.error(plan.languages[li].lang->where, error);
      return false;
    }
    w.add_chunk(CHUNK_ITEM_LIST, list, compression);
    if (plan.project.uninstaller.enabled)
      w.add_chunk(CHUNK_UNINSTALL_REGISTRY, plan.registry_blocks[li], compression);
  }
  if (!plan.language_choice.empty())
    w.add_chunk(CHUNK_LANGUAGE_CHOICE, plan.language_choice, compression);
  return true;
}

}  // namespace

bool write_setup_file(const Plan& plan, const DataAreaPlan& area, uint64_t first_part_size,
                      Bytes* head, Diagnostics& diag) {
  const BuildSettings& b = plan.project.build;
  writer::Compression compression{b.method, b.level, b.dictionary};
  writer::PackageWriter w;
  // First, so that the engine holds every stream after it to the window.
  if (b.method == writer::Method::lzma) {
    Bytes dictionary;
    put_u32(dictionary, b.dictionary);
    w.add_chunk(CHUNK_LZMA_DICTIONARY, dictionary);
  }
  add_common_chunks(w, plan, compression);
  if (!add_language_chunks(w, plan, area, compression, diag)) return false;
  std::string error;
  if (!w.write_setup_head(plan.stub, (uint32_t)first_part_size, head, &error)) {
    diag.error("the engine " + plan.stub_path + " is too big: " + error);
    return false;
  }
  return true;
}

}  // namespace orvex::build
