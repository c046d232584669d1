/*
 * Checks how the default state directory is chosen from a profile name and two environment values,
 * and how a directory is made. The values are passed as arguments, so the tests leave the real
 * environment alone. The last test covers the temporary directory helper the others rely on.
 */
#include "app/lib/state_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "machine/core/temp_directory.h"

namespace app {
namespace {

TEST(StateDirTest, DefaultFollowsXdgStateHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/x/state", "/home/u", "/x/state/fdu/corvex-286"},
      {"/x/state/", "/home/u", "/x/state/fdu/corvex-286"},
      {nullptr, "/home/u", "/home/u/.local/state/fdu/corvex-286"},
      {"", "/home/u", "/home/u/.local/state/fdu/corvex-286"},
      {"relative", "/home/u", "/home/u/.local/state/fdu/corvex-286"},  // not absolute: ignored
  };
  for (const Case& c : cases) {
    // A null pointer must not be streamed as a string, so an unset variable is shown by a label.
    EXPECT_EQ(DefaultStateDir("corvex-286", c.xdg, c.home), c.expected)
        << (c.xdg ? c.xdg : "(unset)");
  }
  EXPECT_THROW(DefaultStateDir("corvex-286", nullptr, nullptr), StateError);
  EXPECT_THROW(DefaultStateDir("corvex-286", "rel", "also-rel"), StateError);
}

TEST(StateDirTest, AProfileNameMustStayOneDirectory) {
  // Each name would leave its own directory or hide a control character: the slash, the dot names,
  // the empty name and the tab (09h, below 20h) are all refused.
  for (const char* name : {"", ".", "..", "a/b", "../../etc", "tab\there"}) {
    EXPECT_THROW(DefaultStateDir(name, "/x", "/h"), StateError) << name;
  }
  // Dots and spaces within a longer name are harmless; only the exact names "." and ".." are
  // refused.
  EXPECT_EQ(DefaultStateDir("my machine..2", "/x", "/h"), "/x/fdu/my machine..2");
}

TEST(StateDirTest, EnsureDirectoryMakesParentsAndRefusesFiles) {
  machine::TempDirectory temp;
  std::string nested = temp.path() + "/a/b/c";
  EnsureDirectory(nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EnsureDirectory(nested);  // already there: fine
  std::string file = temp.path() + "/plain";
  std::ofstream(file) << "x";
  EXPECT_THROW(EnsureDirectory(file), StateError);
  // A plain file cannot be a parent, so making a directory below it fails too.
  EXPECT_THROW(EnsureDirectory(file + "/below"), StateError);
}

TEST(TempDirectoryTest, IsRemovedWithWhatItHolds) {
  std::string path;
  {
    machine::TempDirectory temp;
    path = temp.path();
    ASSERT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::create_directories(path + "/sub");
    std::ofstream(path + "/sub/cmos.bin") << "data";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace app
