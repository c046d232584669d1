// --report FILE on the command line: written at power-off however the run
// ended, atomically, a hunt's faults only after its answer, and a report
// that cannot be written failing the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/lib/run_app_testing.h"
#include "machine/core/temp_directory.h"
#include "program/program.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text. A check that something is absent therefore
// means little unless the run's status was checked first.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReportOptionTest : public testing::Test {
 protected:
  Outcome Run(std::vector<std::string> args) { return RunWithArgs(std::move(args), fdu::FieldDiagnostics); }
  // Each call writes the same t.keys, so a script must have been run before the next one is made
  // in the same test.
  std::string Script(const std::string& text) { return WriteTestFile(temp_, "t.keys", text); }
  machine::TempDirectory temp_;
};

TEST_F(ReportOptionTest, ARunThatEndsWellLeavesItsReportInEitherForm) {
  const std::string script = Script("key F2\nkey Y\nkey Down\nkey Right\nkey Space\nkey F5\nkey Enter\n");
  // The same run is made twice, and only the ending of the file name picks the form. The facts
  // looked for in the loop must be in both; the openings that tell the forms apart are checked
  // after it.
  for (const char* name : {"r.html", "r.json"}) {
    const std::string path = temp_.File(name);
    const Outcome o = Run({"--headless", "--script", script, "--report", path});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("PASSED - Control Word Test"), std::string::npos) << name;
    EXPECT_NE(text.find("Coprocessor Test"), std::string::npos) << name;
    EXPECT_NE(text.find("fdu machine profile: a healthy Corvex 286."), std::string::npos) << name;
    // The name the report would have while being written must be gone once the run is over.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
  // FDU_VERSION is a string literal, joined to its neighbours by the compiler, so the version is
  // checked as part of the opening.
  EXPECT_TRUE(ReadText(temp_.File("r.json")).starts_with("{\n  \"fdu_version\": \"" FDU_VERSION "\""));
  EXPECT_TRUE(ReadText(temp_.File("r.html")).starts_with("<!DOCTYPE html>"));
}

TEST_F(ReportOptionTest, ARunStoppedAtTheVirtualTimeLimitStillLeavesItsReport) {
  // The clock test takes half a minute: the limit stops it in the middle.
  const std::string script = Script("key F2\nkey Y\nkey Space\nkey F5\nkey Enter\n");
  const std::string path = temp_.File("r.json");
  const Outcome o = Run({"--headless", "--script", script, "--max-virtual", "5s", "--report", path});
  // The time limit sets the status to 2 although the report itself was written; the status alone
  // does not tell whether there is a report.
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("virtual time limit"), std::string::npos) << o.err;
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("\"host_switched_off\": \""), std::string::npos) << text.substr(0, 400);
  // The clock test was cut off before it had a result, and a test without one is not listed.
  EXPECT_NE(text.find("\"tests\": []"), std::string::npos);
}

TEST_F(ReportOptionTest, AHuntsFaultsAreInTheReportOnlyAfterTheAnswer) {
  // Seed 31 hides a stuck bit at 1F3FD8h in the expansion memory; the
  // answer names the part and another address.
  const std::string before = temp_.File("before.json");
  const std::string after = temp_.File("after.json");
  // Both runs use the same seed and so hide the same fault. That is what gives the missing words
  // in the first report their meaning: the second shows that they would be there.
  const Outcome unanswered =
      Run({"--hunt", "--seed", "31", "--headless", "--script", Script("key F2\nkey Y\n"), "--report", before});
  ASSERT_EQ(unanswered.status, 0) << unanswered.err;
  const Outcome answered = Run({"--hunt", "--seed", "31", "--headless", "--script",
                                Script("key F2\nkey Y\nanswer \"Expansion memory\" \"1F1234h\"\n"),
                                "--report", after});
  ASSERT_EQ(answered.status, 0) << answered.err;
  const std::string hidden = ReadText(before);
  // The quoted "hunt" is the section's key, so an unanswered hunt must not even show that there
  // was one.
  for (const char* secret : {"1F3FD8", "memory-stuck-bit", "\"hunt\""}) {
    EXPECT_EQ(hidden.find(secret), std::string::npos) << secret;
  }
  const std::string told = ReadText(after);
  // The answer named 1F1234h, so finding 1F3FD8h shows that the report takes the address from the
  // hidden fault and not from the answer. The right part with the wrong address makes the verdict
  // "part right".
  for (const char* fact : {"\"hunt\"", "\"verdict\": \"part right\"", "memory-stuck-bit", "1F3FD8h"}) {
    EXPECT_NE(told.find(fact), std::string::npos) << fact;
  }
}

TEST_F(ReportOptionTest, AReportThatCannotBeWrittenIsSaidAndFailsTheRun) {
  const std::string script = Script("key F1\n");
  const std::string there = temp_.File("r.html");
  // The temporary stream closes at the end of this statement, so the earlier text is on disk
  // before any run starts.
  std::ofstream(there) << "an earlier report";
  struct Case {
    // Two ways to fail: a parent directory that does not exist, and a path that is itself a
    // directory.
    std::string path;
  } cases[] = {{temp_.File("no/such/dir/r.html")}, {temp_.path()}};
  for (const Case& c : cases) {
    const Outcome o = Run({"--headless", "--script", script, "--report", c.path});
    EXPECT_EQ(o.status, 2) << c.path;
    EXPECT_NE(o.err.find("fdu: cannot write the service report: "), std::string::npos) << o.err;
    // One newline means one line of error, with nothing else said beside it.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  // Missing parents are not created for a report.
  EXPECT_FALSE(fs::exists(temp_.File("no")));
  // A report written over an earlier one replaces it whole.
  ASSERT_EQ(Run({"--headless", "--script", script, "--report", there}).status, 0);
  EXPECT_TRUE(ReadText(there).starts_with("<!DOCTYPE html>"));
}

TEST_F(ReportOptionTest, TheReportIsNoOptionOfTheMonitor) {
  const std::string monitor = WriteTestFile(temp_, "m.mon", "time\n");
  // The error must name the option, so that the user learns which part of the command line was
  // refused.
  const Outcome o = Run({"--monitor", monitor, "--report", temp_.File("r.html")});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("--report"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace app
