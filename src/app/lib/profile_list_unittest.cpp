/*
 * Follows a profile listing through its three steps: a text gives up its description, directories
 * of files become name and description pairs, and the pairs become the printed groups. The first
 * and last steps are checked on literal values; the middle one needs real files, which the fixture
 * puts in directories of its own.
 */
#include "app/lib/profile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/lib/profile_dirs_testing.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A comment line with nothing left after its '#'s and blanks is passed over, not taken as an empty
// description: "#", "##", "## the first words" gives the third line. The first key ends the
// search, so a comment below it describes nothing.
TEST(ProfileListTest, TheDescriptionIsTheFirstCommentLineBeforeAnyKey) {
  struct Case {
    const char* text;
    const char* description;
  } cases[] = {
      {"# A Corvex 286 without ports.\n# More words.\nname = \"x\"\n",
       "A Corvex 286 without ports."},
      {"\n  \n#   indented and padded   \r\nname = 1\n", "indented and padded"},
      {"#\n##\n## the first words\n", "the first words"},
      {"name = \"x\"\n# a comment about a key\n", ""},
      {"", ""},
      {"###", ""},
      // Outside text goes to a terminal: nothing in it may reach it as a control.
      {"# bold \x1B[1m\n", "bold \\x1B[1m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileDescription(c.text), c.description) << c.text;
  }
}

using CollectProfilesTest = ProfileDirsTest;

TEST_F(CollectProfilesTest, EachNameOnceTheEarlierDirectoryShadowingTheLater) {
  const std::string user = Dir("user"), shipped = Dir("shipped");
  Put(user, "faulty-parity.toml", "# My own parity fault.\n");
  Put(user, "bench-7.toml", "# The machine on bench 7.\n");
  Put(shipped, "faulty-parity.toml", "# The shipped parity fault.\n");
  Put(shipped, "no-ports.toml", "# No ports.\n");
  // Not profiles, or not reachable by name: not listed.
  Put(shipped, "README", "# a note\n");
  // A blank is not allowed in a profile name, so FindProfile would throw for this one; listing it
  // would offer a name that --profile refuses.
  Put(shipped, "bad name.toml", "# a space\n");
  Put(shipped, ".hidden.toml", "# hidden\n");
  fs::create_directory(shipped + "/folder.toml");
  const ListedProfile built_in{"corvex-286", "The built-in machine."};

  // The missing directory stands before `shipped`, so "no-ports" can be listed only if the walk
  // goes on past it.
  std::vector<ListedProfile> listed =
      CollectProfiles({user, temp_.File("missing"), shipped}, built_in);
  std::map<std::string, std::string> by_name;
  for (const ListedProfile& p : listed) {
    // emplace reports a name that is already there, where a plain assignment to the map would hide
    // a duplicate.
    EXPECT_TRUE(by_name.emplace(p.name, p.description).second) << "twice: " << p.name;
  }
  // The comparison goes through a map, so this test says nothing about the order of the listing.
  EXPECT_EQ(by_name, (std::map<std::string, std::string>{
                         {"faulty-parity", "My own parity fault."},
                         {"bench-7", "The machine on bench 7."},
                         {"no-ports", "No ports."},
                         {"corvex-286", "The built-in machine."},
                     }));

  // A file of the built-in machine's name is listed instead of it.
  Put(shipped, "corvex-286.toml", "# The shipped default.\n");
  listed = CollectProfiles({user, shipped}, built_in);
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                          [](const ListedProfile& p) {
                            return p.name == "corvex-286" &&
                                   p.description == "The shipped default.";
                          }),
            1);
  // Three other names and one "corvex-286": a fifth entry would mean that the built-in machine was
  // added beside the file shadowing it.
  EXPECT_EQ(listed.size(), 4u);
}

TEST(ProfileListTest, ShippedProfilesGoUnderTheirGroupsInTableOrderAndTheRestUnderOther) {
  // "faulty-parity" stands before "no-extended-memory" both here and by name, yet comes after it
  // in the output: within a shipped group the table decides. Under "other:" the names decide.
  std::vector<ListedProfile> profiles = {
      {"zz-last", "Mine, too."},
      {"faulty-parity", "Parity."},
      {"no-extended-memory", "No memory above 1 MB."},
      {"corvex-286", "The default."},
      {"bench-7", ""},
      {"faulty-hd-format-many-bad-tracks", "Many bad tracks."},
  };
  // Descriptions start in one column: the indent of 2, the longest name's 32 characters and 2
  // blanks make 36. A profile without a description ends at its name, with no padding after it.
  EXPECT_EQ(FormatProfileList(profiles),
            "the default:\n"
            "  corvex-286                        The default.\n"
            "memory:\n"
            "  no-extended-memory                No memory above 1 MB.\n"
            "  faulty-parity                     Parity.\n"
            "disks:\n"
            "  faulty-hd-format-many-bad-tracks  Many bad tracks.\n"
            "other:\n"
            "  bench-7\n"
            "  zz-last                           Mine, too.\n");
}

}  // namespace
}  // namespace app
