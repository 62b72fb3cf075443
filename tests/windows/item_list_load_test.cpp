#include <gtest/gtest.h>

#include "app/run_state.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "test_support.h"

using namespace orvex;

TEST(ItemListLoad, ActiveListAndRejectedLists) {
  ASSERT_TRUE(load_package_file(test_package_path("items-good.pkg")));
  ASSERT_EQ(run_state.item_count, 2u);
  ItemRecord r = run_state.first_item;
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(item_string(r, ITEM_RELATIVE_PATH), "app.exe");
  EXPECT_EQ(item_version_ms(r), 0x00010002u);
  r = next_record(r);
  EXPECT_STREQ(item_string(r, ITEM_RELATIVE_PATH), "docs");
  EXPECT_TRUE(item_flags(r) & ITEM_FOLDER);
  release_package();
  EXPECT_EQ(run_state.first_item, nullptr);
  release_run_state();

  for (const char* name : {"items-unterminated.pkg", "items-overcounted.pkg"}) {
    ScriptedBoxes boxes;
    EXPECT_FALSE(load_package_file(test_package_path(name))) << name;
    EXPECT_EQ(run_state.languages[0].items, nullptr) << name;
    EXPECT_EQ(run_state.first_item, nullptr) << name;
    release_run_state();
  }
}
