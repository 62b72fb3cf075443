/*
 * Loads packages and checks the item list that ends up in run_state: a good package gives two
 * records, walked from first_item with next_record, and a package whose list is refused leaves no
 * list behind.
 */
#include <gtest/gtest.h>

#include "app/run_state.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace orvex;
using namespace test_packages;

TEST(ItemListLoad, ActiveListAndRejectedLists) {
  ASSERT_TRUE(load_package_file(test_package_path(ITEMS_GOOD_PKG)));
  ASSERT_EQ(run_state.item_count, 2u);
  ItemRecord r = run_state.first_item;
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(item_string(r, ITEM_RELATIVE_PATH), "app.exe");
  // The high word is 1 and the low word 2, which is version 1.2.
  EXPECT_EQ(item_version_ms(r), 0x00010002u);
  r = next_record(r);
  EXPECT_STREQ(item_string(r, ITEM_RELATIVE_PATH), "docs");
  EXPECT_TRUE(item_flags(r) & ITEM_FOLDER);
  release_package();
  EXPECT_EQ(run_state.first_item, nullptr);
  release_run_state();

  for (const char* name : {ITEMS_UNTERMINATED_PKG, ITEMS_OVERCOUNTED_PKG}) {
    ScriptedBoxes boxes;
    EXPECT_FALSE(load_package_file(test_package_path(name))) << name;
    // Both pointers are checked because a refused list reachable through either could still be
    // walked.
    EXPECT_EQ(run_state.languages[0].items, nullptr) << name;
    EXPECT_EQ(run_state.first_item, nullptr) << name;
    release_run_state();
  }
}
