// Pictures: the wizard's layout, which numbers the page pictures it uses,
// the checks of the project's own control lists, and the background
// pictures with their screen sizes.
#include <map>
#include <tuple>

#include "assemble/passes.h"
#include "orvex/controls.h"
#include "orvex/format.h"
#include "project/project.h"

namespace orvex::build {

namespace {

// A picture file read and decoded; errors name the file.
bool load_picture(const Picture& pic, uint32_t matte, Dib* d, Diagnostics& diag) {
  Bytes file;
  std::string error;
  if (!read_whole_file(pic.path, PICTURE_FILE_LIMIT, &file, &error)) {
    diag.error(pic.where, "cannot read " + pic.path + ": " + error);
    return false;
  }
  if (!decode_picture(file, matte, d, &error)) {
    diag.error(pic.where, pic.path + ": " + error);
    return false;
  }
  return true;
}

// The double-size variant of a picture of w x h; false (with an error) when
// it cannot be read or is not exactly twice the size.
bool load_double(const Picture& pic, uint32_t matte, int w, int h, Dib* d, Diagnostics& diag) {
  Picture variant{pic.double_path, pic.double_where, "", {}};
  if (!load_picture(variant, matte, d, diag)) return false;
  int factor = (int)PICTURE_DOUBLE_FACTOR;
  if (d->width == factor * w && d->height == factor * h) return true;
  diag.error(pic.double_where, pic.double_path + " is " + std::to_string(d->width) + " x " +
                                   std::to_string(d->height) + "; a double-size variant of " +
                                   std::to_string(w) + " x " + std::to_string(h) + " must be " +
                                   std::to_string(factor * w) + " x " + std::to_string(factor * h));
  return false;
}

// Numbers each picture once per variant and matte colour, in order of
// first use.
class PagePictures {
 public:
  PagePictures(Plan& plan, Diagnostics& diag) : plan_(plan), diag_(diag) {}

  uint32_t number(const Picture& pic, uint32_t matte, int* w, int* h) {
    auto key = std::make_tuple(pic.path, pic.double_path, matte);
    auto found = numbers_.find(key);
    if (found != numbers_.end()) {
      *w = plan_.page_pictures[found->second - 1].width;
      *h = plan_.page_pictures[found->second - 1].height;
      return found->second;
    }
    Dib d, doubled;
    if (!load_picture(pic, matte, &d, diag_)) return 0;
    if (!pic.double_path.empty() && !load_double(pic, matte, d.width, d.height, &doubled, diag_))
      return 0;
    plan_.page_pictures.push_back(d);
    uint32_t n = (uint32_t)plan_.page_pictures.size();
    // The list of doubles exists once a picture has one: it is written only then.
    if (!doubled.bytes.empty() || !plan_.page_picture_doubles.empty()) {
      plan_.page_picture_doubles.resize(n);
      plan_.page_picture_doubles[n - 1] = doubled;
    }
    numbers_[key] = n;
    *w = d.width;
    *h = d.height;
    return n;
  }

 private:
  Plan& plan_;
  Diagnostics& diag_;
  std::map<std::tuple<std::string, std::string, uint32_t>, uint32_t> numbers_;
};

bool has_control(const std::vector<Control>& controls, uint16_t id) {
  for (const Control& c : controls)
    if (c.id == id) return true;
  return false;
}

// A project's own control lists may leave out what the engine shows; the
// button bar cannot do without its three buttons.
void check_controls(const Project& project, const HeaderLayout& layout,
                    const std::vector<int>& pages, Diagnostics& diag) {
  for (int k : pages) {
    const PageStyle& s = project.wizard.pages[k];
    if (!s.controls.given) continue;
    for (uint16_t id : required_controls(k))
      if (!has_control(layout.pages[k]->controls, id))
        diag.warning(s.controls.where, std::string("the ") + page_name(k) +
                                           " page has no control " + std::to_string(id) +
                                           "; the engine skips what it would show there");
  }
  if (!project.wizard.button_bar_controls.given) return;
  for (uint16_t id : {ID_BACK, ID_NEXT, ID_CANCEL})
    if (!has_control(layout.button_bar_controls, id))
      diag.error(project.wizard.button_bar_controls.where,
                 "the button bar needs the buttons " + std::to_string(ID_NEXT) + " (Next), " +
                     std::to_string(ID_CANCEL) + " (Cancel) and " + std::to_string(ID_BACK) +
                     " (Back); " + std::to_string(id) + " is missing");
}

void plan_background_pictures(Plan& plan, Diagnostics& diag) {
  const Background& bg = plan.project.background;
  if (!bg.enabled || bg.pictures.empty()) return;
  writer::put_u32(plan.screen_sizes, (uint32_t)bg.pictures.size());
  for (const BackgroundPicture& variant : bg.pictures) {
    const Picture& pic = variant.picture;
    Dib d;
    if (!load_picture(pic, bg.top_color, &d, diag)) continue;
    // The engine keeps the variant whose screen size suits the screen best.
    writer::put_u32(plan.screen_sizes,
                    (uint32_t)(variant.screen_width ? variant.screen_width : d.width));
    writer::put_u32(plan.screen_sizes,
                    (uint32_t)(variant.screen_height ? variant.screen_height : d.height));
    plan.background_pictures.push_back(bitmap_file(d));
  }
}

}  // namespace

void plan_pictures(Plan& plan, Diagnostics& diag) {
  PagePictures pictures(plan, diag);
  std::vector<int> pages(plan.pages.begin(), plan.pages.end());
  plan.layout =
      generate_layout(plan.project, pages, [&](const Picture& pic, uint32_t matte, int* w, int* h) {
        return pictures.number(pic, matte, w, h);
      });
  check_controls(plan.project, plan.layout, pages, diag);
  plan_background_pictures(plan, diag);
}

}  // namespace orvex::build
