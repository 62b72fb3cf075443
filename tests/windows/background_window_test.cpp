// The background window: its layers drawn on memory surfaces, its window
// procedure, and the background example photographed on a true-colour
// display (dithered gradient) and on a 256-colour one (row by row).
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "driver_support.h"
#include "orvex/setup_header_format.h"
#include "png_image.h"
#include "render/background.h"
#include "render/gradient.h"
#include "render/main_window.h"
#include "surface_support.h"
#include "test_support.h"

using namespace orvex;

namespace {

constexpr COLORREF TOP = RGB(0, 32, 255), BOTTOM = RGB(255, 0, 0);

BackgroundLayers layers(uint32_t flags, COLORREF top = TOP, COLORREF bottom = BOTTOM) {
  BackgroundLayers l = {};
  l.flags = flags;
  l.color_top = top;
  l.color_bottom = bottom;
  return l;
}

// What the dithered fill puts at (x, y): the band's colour that the
// pattern picks, the pattern's first row being the band's bottom row.
COLORREF dithered(COLORREF top, COLORREF bottom, int x, int y, int height) {
  int band = y - y % 8;
  int row = band + 8 * DITHER_PATTERN[(7 - y % 8) * 8 + x % 8];
  return gradient_color(top, bottom, row < height ? row : height, height);
}

BackgroundLayers titled(const char* text, uint32_t align_right) {
  BackgroundLayers l = layers(0);
  l.text = text;
  l.text_length = (uint32_t)strlen(text);
  l.style.shadow_color = RGB(255, 0, 0);
  l.style.text_color = RGB(255, 255, 255);
  l.style.align_right = align_right;
  l.style.font.height = -32;
  l.style.font.weight = FW_BOLD;
  l.style.font.quality = NONANTIALIASED_QUALITY;
  strcpy(l.style.font.face_name, "Tahoma");
  return l;
}

int text_width(const BackgroundLayers& l, const char* line) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA f = {};
  f.lfHeight = l.style.font.height;
  f.lfWeight = l.style.font.weight;
  f.lfQuality = NONANTIALIASED_QUALITY;
  strcpy(f.lfFaceName, l.style.font.face_name);
  HFONT font = CreateFontIndirectA(&f);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32A(dc, line, (int)strlen(line), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size.cx;
}

}  // namespace

TEST(BackgroundPaint, DitheredBandsCoverTheClient) {
  Surface s(24, 44);
  RECT client = {0, 0, 24, 44}, paint = {5, 5, 6, 6};
  fill_background(s.dc, layers(HDR_GRADIENT), client, paint, false);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_EQ(s.at(x, y), dithered(TOP, BOTTOM, x, y, 44)) << x << "," << y;
}

TEST(BackgroundPaint, LinesFillThePaintRectangleRowByRow) {
  Surface s(24, 44);
  RECT client = {0, 0, 24, 44}, paint = {4, 10, 20, 30};
  fill_background(s.dc, layers(HDR_GRADIENT), client, paint, true);
  for (int y = 10; y < 30; ++y)
    for (int x = 4; x < 20; ++x)
      ASSERT_EQ(s.at(x, y), gradient_color(TOP, BOTTOM, y, 44)) << x << "," << y;
  EXPECT_EQ(s.at(3, 15), RGB(255, 255, 255));
  EXPECT_EQ(s.at(20, 15), RGB(255, 255, 255));
  EXPECT_EQ(s.at(10, 9), RGB(255, 255, 255));

  Surface plain(24, 44);
  fill_background(plain.dc, layers(0), client, paint, false);
  EXPECT_EQ(plain.at(4, 10), TOP) << "without the gradient: the top colour alone";
  EXPECT_EQ(plain.at(19, 29), TOP);
  EXPECT_EQ(plain.at(19, 30), RGB(255, 255, 255));
}

TEST(BackgroundPaint, PicturePlacedTiledAndStretched) {
  const COLORREF A = RGB(200, 10, 30), B = RGB(10, 200, 30);
  // 300 x 200 centred at the bottom of 1024 x 768.
  {
    Surface s(1024, 768);
    std::vector<uint8_t> p = picture(300, 200, B, A);
    draw_background_picture(s.dc, p.data(), {0, 0, 1024, 768},
                            HDR_PICTURE_HCENTER | HDR_PICTURE_BOTTOM);
    EXPECT_EQ(s.at(362, 568), A);
    EXPECT_EQ(s.at(661, 767), B);
    EXPECT_EQ(s.at(361, 600), RGB(255, 255, 255));
    EXPECT_EQ(s.at(662, 600), RGB(255, 255, 255));
    EXPECT_EQ(s.at(400, 567), RGB(255, 255, 255));
  }
  // Tiling wins over stretching; a top-down picture tiles the right way up.
  for (int height : {2, -2}) {
    Surface s(8, 5);
    std::vector<uint8_t> p = picture(3, height, B, A);
    draw_background_picture(s.dc, p.data(), {0, 0, 8, 5}, HDR_PICTURE_TILE | HDR_PICTURE_STRETCH);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s.at(x, y), y % 2 ? B : A) << x << "," << y << " of " << height;
  }
  // Stretched over the whole client.
  Surface s(30, 20);
  std::vector<uint8_t> p = picture(2, 2, B, B);
  draw_background_picture(s.dc, p.data(), {0, 0, 30, 20}, HDR_PICTURE_STRETCH);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(s.at(x, y), B) << x << "," << y;
}

// The shadow lies 4 pixels right of and below a left-aligned title; a
// right-aligned one shares its right edge. Lines break, & is shown.
TEST(BackgroundPaint, TitleWithItsShadow) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  for (uint32_t right : {0u, 1u}) {
    Surface s(width, 200);
    fill_solid_rect(s.dc, 0, 0, width, 200, RGB(0, 0, 128));
    BackgroundLayers l = titled("Orvex & Co\r\nSetup", right);
    draw_background_text(s.dc, l);
    RECT all = {0, 0, width, 200};
    Box text = find(s, all, [&](COLORREF c) { return c == l.style.text_color; });
    Box shadow = find(s, all, [&](COLORREF c) { return c == l.style.shadow_color; });
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(shadow.empty());
    EXPECT_EQ(shadow.bottom, text.bottom + 4) << right;
    EXPECT_EQ(shadow.right, right ? text.right : text.right + 4);
    if (right) {
      EXPECT_GE(text.right, width - 14 - 3);
    } else {
      EXPECT_GE(text.left, 10);
      EXPECT_LE(text.left, 14);
    }
    EXPECT_GE(text.top, 10);
    EXPECT_GT(text.bottom - text.top, 50) << "two lines of a 32-pixel font";
    int first_line = text_width(l, "Orvex & Co");
    EXPECT_NEAR(text.right - text.left + 1, first_line, 4)
        << "the ampersand is drawn, not a prefix";
  }
  Surface s(width, 100);
  BackgroundLayers none = titled("", 0);
  none.text = nullptr;
  draw_background_text(s.dc, none);
  EXPECT_TRUE(
      find(s, {0, 0, width, 100}, [](COLORREF c) { return c != RGB(255, 255, 255); }).empty());
}

// A close of the main window (Alt+F4, the system menu, WM_CLOSE) is the
// wizard's Cancel and leaves the window alone; activation and restore
// reach the wizard dialog.
TEST(BackgroundWindow, CloseIsCancelAndTheWizardFollows) {
  reset_run_state();
  run_state.instance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(register_main_window_class());
  HWND window = CreateWindowExA(0, MAIN_WINDOW_CLASS, "main", WS_POPUP, 0, 0, 100, 100, nullptr,
                                nullptr, run_state.instance, nullptr);
  HWND bar = CreateWindowExA(0, "STATIC", "bar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             run_state.instance, nullptr);
  ASSERT_NE(window, nullptr);
  run_state.button_bar = bar;
  for (UINT message : {(UINT)WM_SYSCOMMAND, (UINT)WM_CLOSE}) {
    EXPECT_EQ(SendMessageA(window, message, SC_CLOSE, 0), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, bar, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << message;
    EXPECT_EQ(msg.wParam, (WPARAM)IDCANCEL);
    EXPECT_TRUE(IsWindow(window));
  }
  run_state.button_bar = nullptr;
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE | 2, 0);  // the low bits do not count
  EXPECT_EQ(run_state.wizard_command, COMMAND_CANCEL);
  EXPECT_TRUE(IsWindow(window));

  // The wizard's caption follows the activation; a restore shows it again.
  run_state.wizard_dialog = bar;
  SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
  MSG activation;
  ASSERT_TRUE(PeekMessageA(&activation, bar, WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE));
  EXPECT_EQ(activation.wParam, (WPARAM)TRUE);
  EXPECT_FALSE(IsWindowVisible(bar));
  SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(bar));
  DestroyWindow(bar);
  DestroyWindow(window);
  MSG msg;
  PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  UnregisterClassA(MAIN_WINDOW_CLASS, run_state.instance);
  reset_run_state();
}

namespace {

// The example's colours and picture (examples/background).
constexpr COLORREF EXAMPLE_TOP = RGB(0x2A, 0x52, 0x98), EXAMPLE_BOTTOM = RGB(0x05, 0x0A, 0x18);
constexpr int LOGO_X = 724, LOGO_Y = 568;  // 300 x 200 in the bottom-right corner of 1024 x 768

std::string gallery(const char* name) {
  std::string dir = build_path(ORVEX_BIN_DIR "/gallery");
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir + "\\" + name + ".png";
}

// Starts the example, photographs the screen on its welcome page, and
// cancels it (the closing page follows).
RgbImage photograph_example(const char* name) {
  std::string shot = gallery(name);
  DeleteFileA(shot.c_str());
  DriverRun run = drive({"start \"" + build_path(ORVEX_BIN_DIR "/background/setup.exe") + "\"",
                         "wait-page 0", "shot screen " + shot, "click bar:2", "answer yes",
                         "answer ok", "wait-page 10", "click bar:2", "wait-exit"});
  EXPECT_EQ(run.code, 0) << run.output;
  RgbImage image;
  std::string why;
  EXPECT_TRUE(read_driver_png(shot, &image, &why)) << why;
  return image;
}

// Blocks of the gradient that neither the wizard, the title nor the picture
// covers.
const POINT CLEAR_BLOCKS[] = {{0, 128}, {960, 200}, {0, 400}, {960, 496}, {64, 704}, {400, 760}};

bool golden(uint32_t c) { return GetRValue(c) > 180 && GetGValue(c) > 120 && GetBValue(c) < 100; }

// The gold ring of the logo: centre (80, 100), outer radius 53.
void expect_logo_placed(const RgbImage& image) {
  Box ring = find(image, {660, 500, 1024, 768}, golden);
  EXPECT_NEAR(ring.left, LOGO_X + 27, 2);
  EXPECT_NEAR(ring.right, LOGO_X + 133, 2);
  EXPECT_NEAR(ring.top, LOGO_Y + 47, 2);
  EXPECT_NEAR(ring.bottom, LOGO_Y + 153, 2);
}

Box white_title(const RgbImage& image) {
  return find(image, {0, 0, 400, 120}, [](uint32_t c) { return c == RGB(255, 255, 255); });
}

}  // namespace

TEST(BackgroundWindow, TheExampleDitheredOnATrueColourDisplay) {
  RgbImage image = photograph_example("background-true-colour");
  ASSERT_EQ(image.width, 1024);
  ASSERT_EQ(image.height, 768);
  for (POINT b : CLEAR_BLOCKS)
    for (int y = b.y; y < b.y + 8; ++y)
      for (int x = b.x; x < b.x + 64; ++x)
        ASSERT_EQ(image.at(x, y), dithered(EXAMPLE_TOP, EXAMPLE_BOTTOM, x, y, 768))
            << x << "," << y;
  EXPECT_EQ(image.at(LOGO_X + 80, LOGO_Y + 100), RGB(0xE0, 0xA0, 0x30)) << "the logo, 1:1";
  EXPECT_EQ(image.at(LOGO_X + 1, LOGO_Y + 10), RGB(0x10, 0x18, 0x30));  // below the wizard
  EXPECT_EQ(image.at(LOGO_X + 299, LOGO_Y + 199), RGB(0x10, 0x18, 0x30));
  EXPECT_EQ(image.at(LOGO_X - 1, LOGO_Y + 100),
            dithered(EXAMPLE_TOP, EXAMPLE_BOTTOM, LOGO_X - 1, LOGO_Y + 100, 768));
  expect_logo_placed(image);
  Box title = white_title(image);
  Box shadow = find(image, {0, 0, 400, 130}, [](uint32_t c) { return c == RGB(0, 0, 0); });
  ASSERT_FALSE(title.empty());
  EXPECT_NEAR(title.left, 12, 2);
  EXPECT_GT(title.bottom - title.top, 50) << "two lines";
  EXPECT_EQ(shadow.right, title.right + 4);
  EXPECT_EQ(shadow.bottom, title.bottom + 4);
}

// On 256 colours the gradient is drawn row by row with solid brushes, which
// the display dithers itself: each 8 x 8 block keeps the rows' mean colour.
TEST(BackgroundWindow, TheExampleInLinesOnAPaletteDisplay) {
  HDC screen = GetDC(nullptr);
  if (GetDeviceCaps(screen, BITSPIXEL) != 8 && !getenv("ORVEX_HARNESS_STATE")) {
    ReleaseDC(nullptr, screen);
    GTEST_SKIP() << "needs the 8-bit display that ctest starts for it";
  }
  ASSERT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  ASSERT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  ReleaseDC(nullptr, screen);

  RgbImage image = photograph_example("background-256-colours");
  ASSERT_EQ(image.width, 1024);
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) colours.insert(image.at(x, y));
  EXPECT_LE(colours.size(), 256u);
  for (POINT b : CLEAR_BLOCKS) {
    int sum[3] = {}, expected[3] = {};
    for (int y = b.y; y < b.y + 8; ++y) {
      COLORREF row = gradient_color(EXAMPLE_TOP, EXAMPLE_BOTTOM, y, 768);
      expected[0] += 8 * GetRValue(row), expected[1] += 8 * GetGValue(row),
          expected[2] += 8 * GetBValue(row);
      for (int x = b.x; x < b.x + 8; ++x) {
        COLORREF c = image.at(x, y);
        sum[0] += GetRValue(c), sum[1] += GetGValue(c), sum[2] += GetBValue(c);
      }
    }
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(sum[k] / 64, expected[k] / 64, 20) << b.x << "," << b.y << " channel " << k;
  }
  expect_logo_placed(image);
  Box title = white_title(image);
  ASSERT_FALSE(title.empty());
  EXPECT_NEAR(title.left, 12, 2);
  EXPECT_GT(title.bottom - title.top, 50);
}
