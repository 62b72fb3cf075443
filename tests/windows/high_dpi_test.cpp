// The demo at 96 DPI, at 144 (the 150 % of most laptops) and at 192 (200 %),
// on the display of 2048 x 1536 that ctest starts with a prefix of its own
// (each program reads the prefix's DPI at its start): every page walked in
// English and in German, photographed into the gallery and measured by the
// driver's check-layout (every text whole, no control over another), the
// pages sized by the DPI; and the background example's title and picture,
// which grow with it.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver_support.h"
#include "install_support.h"
#include "png_image.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

// The demo's wizard at 96 DPI: the builder's default sizes.
constexpr int WIZARD_WIDTH = 497, WIZARD_HEIGHT = 360, PANEL_WIDTH = 164, BANNER_HEIGHT = 58,
              BAR_HEIGHT = 46;

int scaled(int length, int dpi) { return MulDiv(length, dpi, 96); }

// The prefix's DPI while the object lives.
class ScreenDpi {
 public:
  explicit ScreenDpi(int dpi) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, DESKTOP, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    DWORD value = (DWORD)dpi;
    RegSetValueExA(key, "LogPixels", 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
  }

 private:
  static constexpr const char* DESKTOP = "Control Panel\\Desktop";
  SavedValue saved_{HKEY_CURRENT_USER, DESKTOP, "LogPixels"};
};

bool on_dpi_display() { return getenv("ORVEX_DPI_DISPLAY") != nullptr; }

std::string gallery(const std::string& name) {
  CreateDirectoryA(built("gallery").c_str(), nullptr);
  return built("gallery/" + name + ".png");
}

// The size at the end of an "ok shot FILE WxH" line.
std::string shot_size(const std::string& line) { return line.substr(line.rfind(' ') + 1); }

std::string size_text(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Walks the demo's wizard from the welcome page to the closing page,
// installing into `folder`: each page photographed (the wizard, and the
// welcome and directory pages alone) and measured.
void walk_the_demo(const char* setup, const std::string& name, int dpi, const std::string& folder) {
  std::string shots = "dpi" + std::to_string(dpi) + "-" + name + "-";
  auto page = [&](const char* kind, const char* page_name) {
    return std::vector<std::string>{std::string("wait-page ") + kind,
                                    "shot wizard " + gallery(shots + kind + "-" + page_name),
                                    "check-layout"};
  };
  std::vector<std::string> commands = {"start \"" + built(setup) + "\""};
  auto add = [&](std::vector<std::string> more) {
    commands.insert(commands.end(), more.begin(), more.end());
  };
  add(page("0", "welcome"));
  add({"shot page " + gallery(shots + "0-welcome-page"), "click bar:1"});
  add(page("1", "information"));
  add({"click bar:1", "wait-page 2", "click page:1002"});
  add(page("2", "licence"));
  add({"click bar:1"});
  add(page("3", "directory"));
  add({"shot page " + gallery(shots + "3-directory-page"), "type page:1004 " + folder,
       "click bar:1", "wait-box", "answer yes"});
  add(page("4", "confirmation"));
  add({"click bar:1"});
  add(page("6", "finish"));
  add({"uncheck page:1015", "click bar:1"});
  add(page("10", "closing"));
  add({"click bar:2", "wait-exit"});
  DriverRun run = drive(commands);
  ASSERT_EQ(run.code, 0) << run.output;
  // The pages are laid out at the DPI: the welcome page beside the panel,
  // the directory page below the banner, both above the button bar.
  int width = scaled(WIZARD_WIDTH, dpi),
      above_bar = scaled(WIZARD_HEIGHT, dpi) - scaled(BAR_HEIGHT, dpi);
  std::string welcome, directory;
  for (const std::string& line : run.lines) {
    if (line.find("0-welcome-page.png") != std::string::npos) welcome = shot_size(line);
    if (line.find("3-directory-page.png") != std::string::npos) directory = shot_size(line);
  }
  EXPECT_EQ(welcome, size_text(width - scaled(PANEL_WIDTH, dpi), above_bar));
  EXPECT_EQ(directory, size_text(width, above_bar - scaled(BANNER_HEIGHT, dpi)));
}

// Blocks of 2 x 2 pixels, from the top-left corner of the banner's picture
// (its blue, in the top-right corner of the wizard), that are not of one
// colour: none where the picture is drawn with each pixel doubled.
int uneven_blocks_of_the_banner_picture(const std::string& shot) {
  RgbImage image;
  std::string why;
  EXPECT_TRUE(read_driver_png(shot, &image, &why)) << why;
  if (image.width < 200) return -1;
  RECT corner = {image.width - 200, 0, image.width, 200};
  Box blue = find(image, corner, [](uint32_t c) { return c == RGB(0x2A, 0x52, 0x98); });
  if (blue.empty()) return -1;
  int uneven = 0;
  for (int y = blue.top; y + 1 <= blue.bottom; y += 2)
    for (int x = blue.left; x + 1 <= blue.right; x += 2) {
      uint32_t c = image.at(x, y);
      if (image.at(x + 1, y) != c || image.at(x, y + 1) != c || image.at(x + 1, y + 1) != c)
        ++uneven;
    }
  return uneven;
}

void the_demo_at(int dpi) {
  if (!on_dpi_display()) GTEST_SKIP() << "needs the display that ctest starts for it";
  ScreenDpi screen(dpi);
  {
    DemoSystemChanges changes;
    TestFolder out("dpi-demo");
    walk_the_demo("demo/setup.exe", "en", dpi, out / "Orvex Demo");
  }
  DemoSystemChanges changes;
  TestFolder out("dpi-demo-de");
  walk_the_demo("demo/setup-de.exe", "de", dpi, out / "Orvex Demo");
  if (dpi != 192) return;
  // The English demo gives its pictures' double-size variants, the German
  // one does not: at 200 % it doubles the pixels of its 48 x 48 banner
  // picture, the English one shows the variant's finer edges.
  std::string prefix = "dpi" + std::to_string(dpi);
  EXPECT_EQ(uneven_blocks_of_the_banner_picture(gallery(prefix + "-de-3-directory")), 0);
  EXPECT_GT(uneven_blocks_of_the_banner_picture(gallery(prefix + "-en-3-directory")), 20);
}

}  // namespace

TEST(HighDpi, TheDemoAt96Dpi) { the_demo_at(96); }
TEST(HighDpi, TheDemoAt144Dpi) { the_demo_at(144); }
TEST(HighDpi, TheDemoAt192Dpi) { the_demo_at(192); }

// The example's logo (300 x 200, against the bottom-right corner) and its
// title (Times 28 pt, shadow 4 pixels right and below, 10 pixels from the
// corner) at twice the DPI: twice the size, twice the distances. The screen
// of 2048 x 1536 counts as 1024 x 768 for the picture's variants.
TEST(HighDpi, TheBackgroundTitleAndPictureGrowWithTheDpi) {
  if (!on_dpi_display()) GTEST_SKIP() << "needs the display that ctest starts for it";
  ScreenDpi screen(192);
  std::string shot = gallery("dpi192-background");
  DeleteFileA(shot.c_str());
  DriverRun run = drive({"start \"" + built("background/setup.exe") + "\"", "wait-page 0",
                         "check-layout", "shot screen " + shot, "click bar:2", "answer yes",
                         "answer ok", "wait-page 10", "click bar:2", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  RgbImage image;
  std::string why;
  ASSERT_TRUE(read_driver_png(shot, &image, &why)) << why;
  ASSERT_EQ(image.width, 2048);
  ASSERT_EQ(image.height, 1536);
  // The logo's gold ring: at 96 DPI 27 to 133 across and 47 to 153 down.
  Box ring = find(image, {1200, 1000, 2048, 1536}, [](uint32_t c) {
    return GetRValue(c) > 180 && GetGValue(c) > 120 && GetBValue(c) < 100;
  });
  const int logo_x = 2048 - 600, logo_y = 1536 - 400;
  EXPECT_NEAR(ring.left, logo_x + 54, 3);
  EXPECT_NEAR(ring.right, logo_x + 266, 3);
  EXPECT_NEAR(ring.top, logo_y + 94, 3);
  EXPECT_NEAR(ring.bottom, logo_y + 306, 3);
  Box title = find(image, {0, 0, 800, 300}, [](uint32_t c) { return c == RGB(255, 255, 255); });
  Box shadow = find(image, {0, 0, 800, 300}, [](uint32_t c) { return c == RGB(0, 0, 0); });
  ASSERT_FALSE(title.empty());
  EXPECT_NEAR(title.left, 24, 4);
  EXPECT_GT(title.bottom - title.top, 100) << "two lines of twice the height";
  EXPECT_EQ(shadow.right, title.right + 8);
  EXPECT_EQ(shadow.bottom, title.bottom + 8);
}
