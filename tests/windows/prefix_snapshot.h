// The state of the prefix to compare before and after an installation:
// every file and folder of drive C (but the temporary folder) and the
// registry's lines as regedit exports them (but the keys Wine writes itself).
#pragma once
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

std::set<std::string> drive_c();
std::multiset<std::string> registry_lines(const char* root);

// "- " lines for what went, "+ " lines for what came; empty when the same.
template <typename Set>
std::string difference(const Set& before, const Set& after) {
  std::vector<std::string> gone, added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::string s;
  for (const std::string& g : gone) s += "- " + g + "\n";
  for (const std::string& a : added) s += "+ " + a + "\n";
  return s;
}

struct PrefixState {
  std::set<std::string> files = drive_c();
  std::multiset<std::string> machine = registry_lines("HKEY_LOCAL_MACHINE");
  std::multiset<std::string> user = registry_lines("HKEY_CURRENT_USER");
};

void expect_same(const PrefixState& before, const PrefixState& after);
