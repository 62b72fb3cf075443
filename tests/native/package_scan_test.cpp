#include <gtest/gtest.h>

#include <vector>

#include "orvex/format.h"
#include "package/package_scan.h"
#include "writer/package_writer.h"

using orvex::writer::Bytes;
using orvex::writer::put_u32;

namespace {

// A search buffer as the reader fills it: window bytes, then 8 zero bytes.
Bytes window_with_magic_at(uint32_t window_length, int64_t position) {
  Bytes b(window_length + 8, 0);
  if (position >= 0) {
    const uint8_t magic[] = {0x77, 0x77, 0x67, 0x54, 0x29, 0x48};
    for (int i = 0; i < 6 && position + i < (int64_t)window_length; ++i) b[position + i] = magic[i];
  }
  return b;
}

}  // namespace

TEST(FindPackageMagic, Positions) {
  const uint32_t full = orvex::WINDOW_SIZE;
  struct Case {
    uint32_t window;
    int64_t at;
    int32_t expected;
  } cases[] = {
      {full, 8, 8},                         // file offset 1020, the first place searched
      {full, 7, -1},                        // before the first place searched
      {full, full - 6, (int32_t)full - 6},  // last position wholly inside the window
      {full, full - 5, -1},                 // one byte beyond it
      {4000, 100, 100},                     // a file shorter than the window
      {4000, -1, -1},                       // no magic at all
      {3, -1, -1},                          // a window too short for the magic
  };
  for (const Case& c : cases) {
    Bytes b = window_with_magic_at(c.window, c.at);
    EXPECT_EQ(find_package_magic(b.data(), c.window), c.expected)
        << "window " << c.window << " magic at " << c.at;
  }
}

TEST(FindPackageMagic, FirstMatchWins) {
  Bytes b = window_with_magic_at(1000, 500);
  const uint8_t magic[] = {0x77, 0x77, 0x67, 0x54, 0x29, 0x48};
  std::copy(magic, magic + 6, b.begin() + 20);
  EXPECT_EQ(find_package_magic(b.data(), 1000), 20);
}

TEST(ChooseBackgroundVariant, ScreenSizes) {
  auto list = [](std::vector<std::pair<int, int>> sizes) {
    Bytes b;
    for (auto [w, h] : sizes) {
      put_u32(b, (uint32_t)w);
      put_u32(b, (uint32_t)h);
    }
    return b;
  };
  struct Case {
    std::vector<std::pair<int, int>> sizes;
    int screen_w, screen_h;
    int32_t expected;
  } cases[] = {
      {{{800, 600}, {1280, 1024}}, 1024, 768, 1},  // smallest variant that covers the screen
      {{{800, 600}, {1280, 1024}}, 800, 600, 0},   // exact match
      {{{800, 600}, {1280, 1024}}, 640, 480, 0},   // both exceed: the smaller one
      {{{640, 480}, {800, 600}}, 1920, 1080, 1},   // none covers: the largest
      {{{1280, 1024}, {1024, 768}, {800, 600}}, 1024, 768, 1},  // exact match wins anywhere
      {{{1600, 1200}, {1280, 1024}, {2000, 900}}, 1024, 768, 1},
      {{{800, 600}, {800, 600}}, 1024, 768, 0},   // equal values never replace
      {{{800, 1200}, {640, 480}}, 1024, 768, 0},  // covering in one dimension suffices
      {{}, 1024, 768, -1},
  };
  for (const Case& c : cases) {
    Bytes b = list(c.sizes);
    EXPECT_EQ(choose_background_variant(b.data(), (uint32_t)c.sizes.size(), c.screen_w, c.screen_h),
              c.expected)
        << "screen " << c.screen_w << "x" << c.screen_h;
  }
}
