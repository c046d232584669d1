/*
 * Holds the table of profile groups to two other sources: the README's table and the files in
 * profiles/. The README is parsed into the same shape as the code's groups, so that headings,
 * names and their order are compared in one step. The second test counts how often each name is
 * grouped and checks it against the files in both directions.
 */
#include "app/lib/profile_groups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The README's table of shipped profiles: "| heading | `name` (note), `name` |".
Groups ReadmeGroups() {
  std::ifstream readme(std::string(FDU_SOURCE_DIR) + "/README.md");
  Groups groups;
  bool in_table = false;
  const std::regex row(R"(^\| ([^|`]+) \| (.*) \|$)");
  const std::regex name("`([^`]+)`");
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("Shipped profiles")) in_table = true;
    // Tables further up in the README are passed over.
    if (!in_table) continue;
    std::smatch m;
    if (!std::regex_match(line, m, row)) {
      // Before the first group, text and blank lines are skipped; after it, the first line without
      // a leading bar ends the table.
      if (!groups.empty() && !line.starts_with('|')) break;  // the table's end
      continue;
    }
    std::vector<std::string> names;
    // A copy that outlives the loop, because the regex iterator points into it.
    const std::string cell = m[2];
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name);
         it != std::sregex_iterator(); ++it) {
      names.push_back((*it)[1]);
    }
    // A header or a ruler row has no names in backquotes and is dropped here.
    if (!names.empty()) groups.emplace_back(m[1], names);
  }
  return groups;
}

TEST(ProfileGroupsTest, AreTheReadmesTableOfShippedProfiles) {
  Groups code;
  for (const ProfileGroup& g : ShippedProfileGroups()) {
    code.emplace_back(std::string(g.heading),
                      std::vector<std::string>(g.names.begin(), g.names.end()));
  }
  const Groups readme = ReadmeGroups();
  ASSERT_FALSE(readme.empty()) << "no table of shipped profiles in README.md";
  EXPECT_EQ(code, readme) << "README.md's table and profile_groups.cpp must list the same";
}

TEST(ProfileGroupsTest, EveryShippedProfileIsInExactlyOneGroup) {
  std::set<std::string> shipped;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(FDU_SOURCE_DIR) + "/profiles")) {
    if (entry.path().extension() == ".toml") shipped.insert(entry.path().stem().string());
  }
  std::map<std::string, int> grouped;
  for (const ProfileGroup& g : ShippedProfileGroups()) {
    EXPECT_NE(g.heading, kOtherProfilesHeading);
    for (std::string_view name : g.names) ++grouped[std::string(name)];
  }
  for (const std::string& name : shipped) {
    // A name in no group is added by the lookup with a count of 0, so it fails here just as a
    // count of 2 does.
    EXPECT_EQ(grouped[name], 1) << name << " (profiles/" << name << ".toml)";
  }
  for (const auto& [name, count] : grouped) {
    EXPECT_TRUE(shipped.contains(name)) << name << " is grouped but not shipped";
  }
}

}  // namespace
}  // namespace app
