// Chunks that do not depend on where the entries lie: the settings header,
// each language's message table and uninstall registry block, the background
// title, the product entry. Then the engine the package is appended to.
#include <algorithm>

#include "assemble/passes.h"
#include "assemble/path_checks.h"
#include "assemble/text_encoder.h"
#include "assemble/uninstall_records.h"
#include "project/path_fit.h"
#include "texts/encoding.h"
#include "writer/header_writer.h"

namespace orvex::build {

using writer::put_bytes;
using writer::put_u32;

namespace {

// An entry text as the project gives it (braces are a product code's own, no
// names to fill in), in the code page.
std::string entry_text(const Text& t, int code_page, Diagnostics& diag) {
  std::string out, why;
  if (t.utf8.find('\0') != std::string::npos)
    diag.error(t.where, "holds a zero character");
  else if (!to_code_page(t.utf8, code_page, &out, &why))
    diag.error(t.where, why);
  return out;
}

// The keys the uninstaller deletes: its own registration, then the project's;
// a 64-bit product's in the 64-bit view.
Bytes registry_block(const Project& project, const LanguagePlan& lp, Diagnostics& diag) {
  std::vector<std::pair<uint32_t, std::string>> keys;
  Encoder enc{diag, lp.lang->code_page, lp.product_utf8, ""};
  if (project.product.register_uninstall) {
    const std::optional<Text>& code = project.product.product_code;
    std::string name = code ? entry_text(*code, lp.lang->code_page, diag) : lp.product_encoded;
    // A per-user setup never writes the machine's entry, nor removes one.
    if (!project.product.per_user) keys.push_back({ROOT_HKLM, UNINSTALL_KEY + name});
    keys.push_back({ROOT_HKCU, UNINSTALL_KEY + name});
  }
  for (const RegistryKey& k : project.uninstaller.registry_keys)
    keys.push_back({k.root, enc(k.key, k.where)});
  return uninstall_registry_block(project.uninstaller.option_bits, keys, project.product.x64);
}

// A 64-bit product: the architecture and each language's text for 32-bit
// Windows. A 32-bit product has no chunk.
void plan_architecture(Plan& plan) {
  if (!plan.project.product.x64) return;
  put_u32(plan.architecture, ARCH_X64);
  for (const LanguagePlan& lp : plan.languages) {
    put_bytes(plan.architecture, lp.needs_64bit_text.data(), lp.needs_64bit_text.size());
    plan.architecture.push_back(0);
  }
}

Bytes font_bytes(const writer::FontRecord& f) {
  Bytes b;
  put_u32(b, (uint32_t)f.height);
  put_u32(b, (uint32_t)f.width);
  put_u32(b, (uint32_t)f.escapement);
  put_u32(b, (uint32_t)f.orientation);
  put_u32(b, (uint32_t)f.weight);
  for (uint8_t v : {f.italic, f.underline, f.strike_out, f.char_set, f.out_precision,
                    f.clip_precision, f.quality, f.pitch_and_family})
    b.push_back(v);
  std::string face = f.face_name.substr(0, 31);
  put_bytes(b, face.data(), face.size());
  b.resize(b.size() + (32 - face.size()), 0);
  return b;
}

// The background title, in the first language's code page, and its style.
void plan_background_title(Plan& plan, Diagnostics& diag) {
  const Background& bg = plan.project.background;
  const LanguagePlan& first = plan.languages[0];
  Encoder enc{diag, first.lang->code_page, first.product_utf8, first.title_utf8};
  std::string text = enc(crlf(*bg.title), bg.title_where);
  plan.background_title.assign(text.begin(), text.end());
  plan.background_title.push_back(0);
  Bytes& style = plan.background_title_style;
  put_u32(style, bg.shadow_color);
  put_u32(style, bg.title_color);
  put_u32(style, bg.align_right ? 1 : 0);
  Bytes f = font_bytes(font_record(bg.title_font));
  put_bytes(style, f.data(), f.size());
}

// The entry's texts in the first language's code page; none given: no chunk.
void plan_product_entry(Plan& plan, Diagnostics& diag) {
  const Product& p = plan.project.product;
  const std::optional<Text>* fields[ENTRY_FIELD_COUNT] = {
      &p.version, &p.publisher, &p.icon, &p.url, &p.help_url, &p.product_code};
  if (!plan.project.product.register_uninstall ||
      std::none_of(std::begin(fields), std::end(fields), [](auto* f) { return f->has_value(); }))
    return;
  if (p.icon && !p.icon->utf8.empty()) {
    const std::string& icon = p.icon->utf8;
    if (icon.find(':') != std::string::npos || icon[0] == '\\' ||
        icon.find("..") != std::string::npos)
      diag.error(p.icon->where, "product.icon must be a path below the installation folder");
    check_variables(icon, p.icon->where, diag);
    std::string folder = typical_expansion(p.default_folder.utf8);
    check_fits(folder + "\\" + icon, 260, p.icon->where, diag, "the product icon's path", folder);
  }
  const LanguagePlan& first = plan.languages[0];
  for (const std::optional<Text>* f : fields) {
    std::string text = *f ? entry_text(**f, first.lang->code_page, diag) : std::string();
    put_bytes(plan.product_entry, text.data(), text.size());
    plan.product_entry.push_back(0);
  }
}

void read_stub(Plan& plan, Diagnostics& diag) {
  bool per_user = plan.project.product.per_user;
  plan.stub_path = plan.options.stub.empty() ? default_stub_path(per_user) : plan.options.stub;
  std::string error;
  if (!read_whole_file(plan.stub_path, PROGRAM_FILE_LIMIT, &plan.stub, &error)) {
    diag.error("cannot read the engine " + plan.stub_path + ": " + error +
               " (give its place with --stub)");
    return;
  }
  if (per_user) check_runs_as_invoker(plan.stub_path, "engine", "orvex-stub-user.exe", diag);
  engine_unsigned(plan, diag);
}

// The scope bits; none: no chunk, and the package is as without them.
void plan_install_scope(Plan& plan) {
  const Product& p = plan.project.product;
  uint32_t bits =
      (p.per_user ? SCOPE_PER_USER : 0) | (p.common_shortcuts ? SCOPE_COMMON_SHORTCUTS : 0);
  if (bits) put_u32(plan.install_scope, bits);
}

}  // namespace

void plan_chunks(Plan& plan, Diagnostics& diag) {
  std::string header_error;
  if (!writer::write_setup_header(plan.layout, &plan.header, &header_error))
    diag.error("the settings header: " + header_error);
  plan.tables.resize(plan.languages.size());
  plan.registry_blocks.resize(plan.languages.size());
  for (size_t li = 0; li < plan.languages.size(); ++li) {
    const LanguagePlan& lp = plan.languages[li];
    std::string error;
    if (!writer::write_message_table(lp.table, &plan.tables[li], &error))
      diag.error(lp.lang->where, "the message table: " + error);
    if (plan.project.uninstaller.enabled)
      plan.registry_blocks[li] = registry_block(plan.project, lp, diag);
  }
  if (plan.project.background.enabled && plan.project.background.title)
    plan_background_title(plan, diag);
  plan_product_entry(plan, diag);
  plan_install_scope(plan);
  plan_architecture(plan);
  if (diag.failed()) return;
  read_stub(plan, diag);
}

}  // namespace orvex::build
