/*
 * Checks ParseCommandLine through its returned struct alone, without running a machine. Accepted
 * command lines must give a line with the expected members, refused ones no line, status 2 and a
 * one-line error, and help and version no line, status 0 and text to print. The Parse helper
 * supplies the program name, so the tests list just the arguments a user would type.
 */
#include "app/lib/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

// Puts the program name in front, since the parser takes argv[0] as that and not as an argument.
// The vector is a copy, so the insert leaves the caller's list alone, and argc alone marks the end
// of the array.
ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "fdu");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// One block for each command line. ASSERT_TRUE ends the test before an empty optional is
// dereferenced, and shows the parser's message.
TEST(CommandLineTest, ReadsTheOptions) {
  {
    // With no arguments at all the defaults of CommandLine must come through untouched.
    ParsedCommandLine p = Parse({});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_FALSE(p.line->headless);
    EXPECT_FALSE(p.line->profile.has_value());
    EXPECT_TRUE(p.line->state_dir.empty());
    EXPECT_EQ(p.line->max_virtual, 600 * machine::kSecond);
  }
  {
    ParsedCommandLine p = Parse({"--profile", "p.toml", "--state", "/s", "--turbo"});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_EQ(p.line->profile, "p.toml");
    EXPECT_EQ(p.line->state_dir, "/s");
    EXPECT_TRUE(p.line->turbo);
  }
  {
    // Script and headless are given together because each needs the other; "90s" shows the limit
    // being converted to nanoseconds.
    ParsedCommandLine p = Parse({"--headless", "--script", "a.keys", "--attrs", "--snapshots",
                                 "out.txt", "--max-virtual", "90s"});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_TRUE(p.line->headless);
    EXPECT_EQ(p.line->script_path, "a.keys");
    EXPECT_TRUE(p.line->attributes);
    EXPECT_EQ(p.line->snapshots_path, "out.txt");
    EXPECT_EQ(p.line->max_virtual, 90 * machine::kSecond);
  }
  {
    // A lone "-" has to be taken as the option's value and not as the start of another option.
    ParsedCommandLine p = Parse({"--monitor", "-", "--profile", "p.toml", "--state", "/s"});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_EQ(p.line->monitor_path, "-");
    EXPECT_EQ(p.line->profile, "p.toml");
    EXPECT_EQ(p.line->state_dir, "/s");
    EXPECT_FALSE(p.line->headless);
  }
  {
    ParsedCommandLine p = Parse({"--print-profile"});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_TRUE(p.line->print_profile);
  }
  {
    ParsedCommandLine p = Parse({"--list-profiles"});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_TRUE(p.line->list_profiles);
  }
  {
    ParsedCommandLine p = Parse({"--list-keys"});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_TRUE(p.line->list_keys);
  }
  {
    // Given, though empty: a bad name, not the built-in machine.
    ParsedCommandLine p = Parse({"--profile", ""});
    ASSERT_TRUE(p.line.has_value()) << p.error;
    EXPECT_EQ(p.line->profile, "");
  }
}

// The cases reach both layers: missing values, unknown words and bad combinations fail inside the
// parse, while "0s", the bad seeds and the fault counts 0 and 4 fail in the checks after it.
TEST(CommandLineTest, UsageErrorsGiveStatusTwoAndOneLine) {
  const std::vector<std::vector<const char*>> cases = {
      {"--headless"},                              // no script
      {"--script", "a.keys"},                      // not headless
      {"--attrs"},                                 // only with headless
      {"--snapshots", "x"},                        // only with headless
      {"--max-virtual", "1m"},                     // only with headless
      {"--headless", "--script", "a", "--turbo"},  // turbo is for the terminal
      {"--headless", "--script", "a", "--max-virtual", "10"},
      {"--headless", "--script", "a", "--max-virtual", "0s"},
      {"--monitor", "a", "--headless", "--script", "b"},  // one way of running at a time
      {"--monitor", "a", "--turbo"},                      // a monitor runs in virtual time
      {"--monitor", "a", "--max-virtual", "1m"},
      {"--monitor"},  // missing value
      {"--profile"},  // missing value
      {"--frobnicate"},
      {"stray"},
      {"--seed", "5"},                         // only with a hunt
      {"--faults", "2"},
      {"--reveal"},
      {"--hunt-record", "r.json"},
      {"--hunt", "--reveal"},                  // a reveal without its seed says nothing
      {"--hunt", "--seed", "-1"},
      {"--hunt", "--seed", "0x10"},
      {"--hunt", "--seed", "18446744073709551616"},  // 2^64
      {"--hunt", "--seed", ""},
      {"--hunt", "--faults", "0"},
      {"--hunt", "--faults", "4"},
      {"--hunt", "--seed", "1", "--reveal", "--headless", "--script", "a"},
      {"--hunt", "--monitor", "a"},
  };
  for (const auto& args : cases) {
    ParsedCommandLine p = Parse(args);
    std::string shown = args[0];
    // An empty line is what keeps the caller from running anything, so it is checked beside the
    // status.
    EXPECT_FALSE(p.line.has_value()) << shown;
    EXPECT_EQ(p.exit_code, 2) << shown;
    EXPECT_FALSE(p.error.empty()) << shown;
    // The error is printed behind a prefix as one line, so a line feed inside it would break that
    // form, whether the text came from the library or from the checks.
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << shown << ": " << p.error;
  }
}

// Takes the upper ends of both ranges, 2^64-1 and 3; the table above refuses the next value of
// each, 2^64 and 4.
TEST(CommandLineTest, ReadsAHunt) {
  ParsedCommandLine p = Parse({"--hunt", "--seed", "18446744073709551615", "--faults", "3",
                               "--hunt-record", "r.json"});
  ASSERT_TRUE(p.line.has_value()) << p.error;
  EXPECT_TRUE(p.line->hunt);
  EXPECT_EQ(p.line->seed, 18446744073709551615ull);
  EXPECT_EQ(p.line->hunt_faults, 3);
  EXPECT_EQ(p.line->hunt_record, "r.json");
  p = Parse({"--hunt"});
  ASSERT_TRUE(p.line.has_value()) << p.error;
  // An unset seed differs from 0, which is a valid seed that --seed 0 asks for.
  EXPECT_FALSE(p.line->seed.has_value()) << "drawn from the clock";
  EXPECT_EQ(p.line->hunt_faults, 1);
  // The same --reveal that is refused without a seed above is accepted with one.
  EXPECT_TRUE(Parse({"--hunt", "--seed", "7", "--reveal"}).line->reveal);
  EXPECT_TRUE(Parse({"--list-faults"}).line->list_faults);
}

// Help shares the empty line with a usage error; status 0 and the text in output instead of error
// set it apart.
TEST(CommandLineTest, HelpIsNotAnError) {
  ParsedCommandLine p = Parse({"--help"});
  EXPECT_FALSE(p.line.has_value());
  EXPECT_EQ(p.exit_code, 0);
  EXPECT_NE(p.output.find("--headless"), std::string::npos);
  // The keys no option shows: how to quit, and the host menu.
  EXPECT_NE(p.output.find("Ctrl-] opens the host menu: power off"), std::string::npos) << p.output;
  EXPECT_NE(p.output.find("F8"), std::string::npos);
  EXPECT_NE(p.output.find("--version"), std::string::npos);
  // The exit statuses, a hung machine's among them.
  EXPECT_NE(p.output.find("3 when the machine hangs"), std::string::npos) << p.output;
  // The hunt and its answer directive.
  for (const char* said : {"--hunt", "--seed", "--faults", "--reveal", "--hunt-record",
                           "--list-faults", "answer \"PART\" [\"DETAIL\"]"}) {
    EXPECT_NE(p.output.find(said), std::string::npos) << said;
  }
  // Pins the footer as the last part of the help, followed by exactly one line feed; a second one
  // would break the match.
  EXPECT_TRUE(p.output.ends_with("is switched off.\n")) << p.output;
  EXPECT_TRUE(p.error.empty());
}

TEST(CommandLineTest, VersionIsOneLine) {
  ParsedCommandLine p = Parse({"--version"});
  EXPECT_FALSE(p.line.has_value());
  EXPECT_EQ(p.exit_code, 0);
  EXPECT_TRUE(p.output.starts_with(std::string("fdu ") + FDU_VERSION + " ")) << p.output;
  // The first line feed must be the last character, which checks in one step that there is one
  // line and that it is ended. Empty output would make both sides npos, but the check before it
  // fails then.
  EXPECT_EQ(p.output.find('\n'), p.output.size() - 1);
  EXPECT_TRUE(p.error.empty());
}

}  // namespace
}  // namespace app
