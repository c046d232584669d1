/*
 * Takes a --profile argument through the look-up: whether it is a file or a name, which
 * directories are searched, which file wins, and what is said when none does. The directory rules
 * are checked on environments given as plain values, so no variable of the process has to change;
 * one test reads the real process instead. The searches run on files the fixture creates.
 */
#include "app/lib/profile_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/lib/profile_dirs_testing.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Either mark is enough by itself, and a dot elsewhere is not one: "my.machine" stays a name,
// while "faulty-parity.toml" is opened as a path and never searched for in the profile
// directories.
TEST(ProfileLookupTest, AnArgumentWithASlashOrTomlIsAFileAndAnythingElseAName) {
  struct Case {
    const char* argument;
    bool file;
  } cases[] = {
      {"faulty-parity", false},
      {"speed-codes-11", false},
      {"my.machine", false},
      {"..", false},  // a name, and a bad one: refused by the look-up, not opened
      {"profiles/faulty-parity.toml", true},
      {"./faulty-parity", true},
      {"/etc/fdu/x", true},
      {"faulty-parity.toml", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsProfileFileArgument(c.argument), c.file) << c.argument;
  }
}

TEST(ProfileLookupTest, DirectoriesComeInXdgOrderEachOnce) {
  struct Case {
    const char* what;
    // Filled by position below: XDG_DATA_HOME, XDG_DATA_DIRS, HOME, the installed directory, the
    // source tree's. HOME comes third, after both XDG variables.
    ProfileSearchEnvironment env;
    std::vector<std::string> dirs;
  } cases[] = {
      {"nothing set: the XDG defaults",
       {nullptr, nullptr, "/home/u", "", ""},
       {"/home/u/.local/share/fdu/profiles", "/usr/local/share/fdu/profiles",
        "/usr/share/fdu/profiles"}},
      {"XDG_DATA_HOME before HOME, XDG_DATA_DIRS in its order",
       {"/data", "/b:/a", "/home/u", "", ""},
       {"/data/fdu/profiles", "/b/fdu/profiles", "/a/fdu/profiles"}},
      {"empty variables count as unset",
       {"", "", "/home/u", "", ""},
       {"/home/u/.local/share/fdu/profiles", "/usr/local/share/fdu/profiles",
        "/usr/share/fdu/profiles"}},
      {"relative and empty entries are ignored, repeats and trailing slashes folded",
       {"rel/data", "/a/:rel::/a:/b", "/home/u", "", ""},
       {"/home/u/.local/share/fdu/profiles", "/a/fdu/profiles", "/b/fdu/profiles"}},
      {"no HOME: no user directory", {nullptr, "/s", nullptr, "", ""}, {"/s/fdu/profiles"}},
      {"the installed profiles after the system's, once",
       {"/data", "/usr/share", "/home/u", "/opt/fdu/bin/../share/fdu/profiles", ""},
       {"/data/fdu/profiles", "/usr/share/fdu/profiles", "/opt/fdu/share/fdu/profiles"}},
      {"an installation in /usr is already among the system's",
       {"/data", nullptr, nullptr, "/usr/bin/../share/fdu/profiles", ""},
       {"/data/fdu/profiles", "/usr/local/share/fdu/profiles", "/usr/share/fdu/profiles"}},
      {"the source tree's last",
       {"/data", "/s", nullptr, "", "/src/fdu/profiles"},
       {"/data/fdu/profiles", "/s/fdu/profiles", "/src/fdu/profiles"}},
  };
  // In the row with "/a/:rel::/a:/b", the split gives "/a/", "rel", "", "/a" and "/b". The second
  // and third do not start with a slash and drop out. "/a/" and "/a" both become "/a/fdu/profiles"
  // once normalized, so the second is not added. Normalizing works on the text alone, which is why
  // none of these directories has to exist.
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileDirectories(c.env), c.dirs) << c.what;
  }
}

// Holds only while the test binary lies directly in the directory FDU_BUILD_TREE names: the
// process environment compares the binary's own directory with it, not a parent further up.
TEST(ProfileLookupTest, ThisTestRunsInTheBuildTreeAndSoFindsTheSourceTreesProfiles) {
  ProfileSearchEnvironment env = ProcessProfileSearchEnvironment();
  // Compares the directories themselves rather than their spelling, so two different paths to the
  // same source tree still match.
  EXPECT_TRUE(fs::equivalent(env.source_dir, std::string(FDU_SOURCE_DIR) + "/profiles"))
      << env.source_dir;
  // The build tree's branch returns before an installed directory is set, so the two are not both
  // filled in.
  EXPECT_EQ(env.installed_dir, "");
}

using FindProfileTest = ProfileDirsTest;

TEST_F(FindProfileTest, TheFirstDirectoryWithTheNameWins) {
  const std::string user = Dir("user"), system = Dir("system"), installed = Dir("installed");
  Put(user, "mine.toml");
  Put(user, "faulty-parity.toml");
  Put(system, "faulty-parity.toml");
  Put(system, "plain-at.toml");
  Put(installed, "plain-at.toml");
  Put(installed, "no-ports.toml");
  // A directory of the name is not a profile; the search goes on past it.
  fs::create_directory(system + "/no-ports.toml");
  Put(installed, "only.txt");
  // The missing directory sits between two real ones: a failed status there must count as not
  // found and let the search reach `system` and `installed`.
  const std::vector<std::string> dirs = {user, temp_.File("missing"), system, installed};
  struct Case {
    const char* name;
    std::optional<std::string> found;
  } cases[] = {
      {"mine", user + "/mine.toml"},
      {"faulty-parity", user + "/faulty-parity.toml"},  // the user's own shadows the shipped one
      {"plain-at", system + "/plain-at.toml"},
      {"no-ports", installed + "/no-ports.toml"},
      {"only", std::nullopt},  // only NAME.toml is a profile
      {"MINE", std::nullopt},  // names are as they are written
      {"absent", std::nullopt},
  };
  // The results are compared as whole paths, which shows which directory won and not merely that
  // something was found. The "MINE" row needs a file system that tells upper from lower case,
  // since the name goes into the path unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(FindProfile(c.name, dirs), c.found) << c.name;
  }
}

TEST_F(FindProfileTest, NamesThatCouldLeaveTheDirectoriesAreRefused) {
  const std::string dir = Dir("profiles");
  // Files a bad name could reach if it were joined to the directory.
  Put(temp_.path(), "outside.toml");
  Put(dir, ".hidden.toml");
  Put(dir, "a b.toml");
  // 64 characters is the longest name allowed; this one must be found, and the one of 65 in the
  // list below refused, which fixes the limit from both sides.
  const std::string longest(64, 'n');
  Put(dir, longest + ".toml");
  EXPECT_EQ(FindProfile(longest, {dir}), dir + "/" + longest + ".toml");
  for (std::string bad :
       {std::string(""), std::string("."), std::string(".."), std::string("../outside"),
        std::string(".hidden"), std::string("a b"), std::string("a\nb"), std::string("caf\xC3\xA9"),
        std::string(65, 'n'), std::string("a\\b"), std::string("$HOME"), std::string("*")}) {
    // A bad name has to throw. An empty result would mean a proper name that no directory has, so
    // returning at all, with or without a path, counts as a failure here.
    try {
      FindProfile(bad, {dir});
      ADD_FAILURE() << "accepted " << bad;
    } catch (const ProfileLookupError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("--profile \"")) << e.what();
      // The name is shown with its control bytes escaped, on one line.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
}

TEST_F(FindProfileTest, ANameFoundNowhereSaysWhereItWasLookedFor) {
  // The message also looks for a file of the bare name in the current directory, so this expects
  // no file "nope" where the test runs.
  EXPECT_EQ(ProfileNotFoundMessage(
                "nope", {"/home/u/.local/share/fdu/profiles", "/usr/share/fdu/profiles"}),
            "no profile named \"nope\" in /home/u/.local/share/fdu/profiles, "
            "/usr/share/fdu/profiles (fdu --list-profiles lists them)");
  // A file of that name here was once given by its bare name: say how now.
  const std::string old_cwd = fs::current_path();
  // The hint depends on the current directory, which belongs to the whole process. It is set back
  // right after the call, before the check, so that later tests resolve relative paths as before.
  fs::current_path(temp_.path());
  Put(temp_.path(), "mymachine");
  const std::string message = ProfileNotFoundMessage("mymachine", {"/p"});
  fs::current_path(old_cwd);
  EXPECT_EQ(message,
            "no profile named \"mymachine\" in /p (fdu --list-profiles lists them); the file "
            "here is given as ./mymachine");
}

}  // namespace
}  // namespace app
