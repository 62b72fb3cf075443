/*
 * Checks how a data area is cut into a first part and numbered volumes, and how the volumes are
 * named. Each volume starts with its length in 4 bytes, so the parts join to the area only once
 * those are skipped.
 */
#include <gtest/gtest.h>

#include "writer/package_writer.h"

using namespace orvex::writer;

namespace {

Bytes numbered(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)i;
  return b;
}

uint32_t stated_length(const Bytes& volume) {
  // Little-endian; the cast keeps the top byte's shift out of the sign bit of int.
  return volume[0] | volume[1] << 8 | volume[2] << 16 | (uint32_t)volume[3] << 24;
}

}  // namespace

TEST(SplitDataArea, PartsJoinToTheArea) {
  Bytes area = numbered(1000);
  // 1000 bytes split as 300 + 400 + 300: the last volume takes what remains.
  DataAreaParts parts = split_data_area(area, 300, 400);
  ASSERT_EQ(parts.first_part.size(), 300u);
  ASSERT_EQ(parts.volumes.size(), 2u);
  EXPECT_EQ(stated_length(parts.volumes[0]), 400u);
  EXPECT_EQ(stated_length(parts.volumes[1]), 300u);
  Bytes joined = parts.first_part;
  for (const Bytes& v : parts.volumes) {
    ASSERT_EQ(v.size(), 4 + stated_length(v));
    joined.insert(joined.end(), v.begin() + 4, v.end());
  }
  EXPECT_EQ(joined, area);
}

TEST(SplitDataArea, Edges) {
  Bytes area = numbered(100);
  EXPECT_TRUE(split_data_area(area, 100, 10).volumes.empty()) << "part 0 holds everything";
  EXPECT_TRUE(split_data_area(area, 500, 10).volumes.empty());
  DataAreaParts rest = split_data_area(area, 10, 0);
  ASSERT_EQ(rest.volumes.size(), 1u) << "0: the rest in one volume";
  EXPECT_EQ(stated_length(rest.volumes[0]), 90u);
  // The numbers are cut positions: nothing before 0, then 60 bytes, then 40.
  DataAreaParts at = split_data_area_at(area, {0, 60});
  EXPECT_TRUE(at.first_part.empty());
  ASSERT_EQ(at.volumes.size(), 2u);
  EXPECT_EQ(stated_length(at.volumes[0]), 60u);
  EXPECT_EQ(stated_length(at.volumes[1]), 40u);
}

TEST(VolumeFileName, ReplacesOrAppendsTheSuffix) {
  EXPECT_EQ(volume_file_name("D:\\SETUP.EXE", 1), "D:\\SETUP.D01");
  EXPECT_EQ(volume_file_name("D:\\SETUP", 2), "D:\\SETUP.D02");
  // Only a dot in the last component starts a suffix, so "disk.one" stays.
  EXPECT_EQ(volume_file_name("D:\\disk.one\\SETUP", 1), "D:\\disk.one\\SETUP.D01");
  EXPECT_EQ(volume_file_name("out/dist.v2/setup.exe", 12), "out/dist.v2/setup.D12");
  EXPECT_EQ(volume_file_name("setup.exe", 100), "setup.D100");
}
