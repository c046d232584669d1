// The service report on the whole program: each kind of run gives the
// lines its screens showed, the run log's pages agree with the screens that
// show the same things, and the page is a page (escaped, pictures that are
// pictures).
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "frontend/common/draw/png_file.h"
#include "frontend/common/draw/screen_picture.h"
#include "report/report_facts.h"
#include "report/report_testing.h"

namespace report {
namespace {

// The PNG pictures a page embeds, decoded.
std::vector<frontend::Picture> Pictures(const std::string& html) {
  std::vector<frontend::Picture> pictures;
  // The capture takes base64 characters up to the closing quote, so the digit lookup below always
  // finds what it looks for once '=' has been ruled out. It is static because the iterator refers
  // to the expression instead of copying it.
  static const std::regex kUri("data:image/png;base64,([A-Za-z0-9+/=]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kUri); it != std::sregex_iterator(); ++it) {
    const std::string b64 = (*it)[1];
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (char c : b64) {
      const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      if (c == '=') break;
      // Each character brings six bits, and a byte leaves as soon as eight are waiting. "iV" is 34
      // and 21: 34 * 64 + 21 = 2197 with 12 bits held, and 2197 >> 4 = 137, or 89h, the first byte
      // of a PNG, with four bits left for the next. Older bits stay in the word above, fall off
      // its top harmlessly as it is unsigned, and are cut off by the cast to a byte.
      bits = bits << 6 | static_cast<uint32_t>(std::strchr(digits, c) - digits);
      if ((count += 6) >= 8) {
        count -= 8;
        bytes.push_back(static_cast<uint8_t>(bits >> count));
      }
    }
    // A picture that fails to decode fails the test but doesn't stop it. It is left out of the
    // result, so callers that count pictures see one fewer.
    std::optional<frontend::Picture> p = frontend::DecodePng(bytes);
    EXPECT_TRUE(p) << "a picture that is no PNG";
    if (p) pictures.push_back(std::move(*p));
  }
  return pictures;
}

// Draws the page with the renderer that suits the display of the run's own profile. Without one,
// the renderer's error text becomes the page's reason for having no pictures. The result is held
// in a local because the page is given a pointer into it.
std::string Html(const ReportData& data) {
  const frontend::RendererResult drawn = frontend::RendererForAdapter(data.profile.display, 60.0);
  return ReportHtml(data, drawn.renderer ? &*drawn.renderer : nullptr, drawn.error);
}

// Compares whole lines, so leading or trailing blanks and partial matches count as a miss.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The clock test then the coprocessor test, both once.
constexpr const char* kClockAndCoprocessor =
    "key F2\nkey Y\nkey Space\nkey Down\nkey Right\nkey Space\nkey F5\nkey Enter\nkey Enter\n";

TEST(ServiceReport, TwoPassedTestsWithTheirLinesAndPictures) {
  const WatchedRun run = RunWatched("", kClockAndCoprocessor);
  ASSERT_EQ(run.data.tests.size(), 2u);
  EXPECT_TRUE(run.data.switched_off);
  // The lines are indexed by test, then by screen, then by row: screen_lines[1][0] is everything
  // on the first screen of the second test.
  const ReportFacts facts = WorkOut(run.data);
  const TestRecord& clock = run.data.tests[0];
  EXPECT_EQ(clock.test, "Real Time Clock Test");
  EXPECT_EQ(clock.mode, "Single Test");
  EXPECT_EQ(clock.errors, 0u);
  // One screen means that no results were shown before the one the test ended on.
  ASSERT_EQ(facts.screen_lines[0].size(), 1u);
  EXPECT_EQ(facts.screen_lines[0][0],
            (std::vector<std::string>{"Real Time Clock Test", "PASSED - Real Time Clock Accuracy Test",
                                      "PASSED - Real Time Clock Interrupt Test"}));
  EXPECT_EQ(run.data.tests[1].test, "Coprocessor Test");
  EXPECT_TRUE(HasLine(facts.screen_lines[1][0], "PASSED - Control Word Test"));
  EXPECT_TRUE(clock.pages.empty());  // nothing for the error display

  const std::string html = Html(run.data);
  for (const char* line : {"PASSED - Real Time Clock Accuracy Test", "PASSED - Real Time Clock Interrupt Test",
                           "PASSED - Register Test", "PASSED - Functional Test", "PASSED - Interrupt Test",
                           "PASSED - Control Word Test", "(  640k)  -  On Board Memory",
                           "(1)  -  Math Coprocessor", "Model byte", "FCh", "corvex-286"}) {
    EXPECT_NE(html.find(line), std::string::npos) << line;
  }
  // The text of the page has been checked by now, so a host without the fonts skips just the
  // pictures.
  if (!frontend::RendererForAdapter(machine::DisplayAdapter::kColour, 60).renderer) {
    GTEST_SKIP() << "console-data's fonts are not installed: no pictures";
  }
  const std::vector<frontend::Picture> pictures = Pictures(html);
  // Two tests that left one screen each make two pictures.
  ASSERT_EQ(pictures.size(), 2u);
  for (const frontend::Picture& p : pictures) {
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 400);
  }
  // Equal pictures would mean that both records ended up with the same screen instead of each
  // holding the cells of its own moment.
  EXPECT_NE(pictures[0], pictures[1]);
}

TEST(ServiceReport, AContinuousRunIsEachPassInItsMode) {
  // Without the front panel the test-mode field stands below the coprocessor test.
  const WatchedRun run = RunWatched("no-front-panel", "key F2\nkey Y\nkey Down\nkey Right\nkey Space\nkey Down\nkey Down\n"
                                        "key Space\nsnap continuous\nkey F5\nwait 2s\nnow key Esc\nsnap back\n");
  // How many passes fit before Esc depends on their length, so only a lower bound is asked for;
  // the checks below then hold for each pass there is.
  ASSERT_GE(run.data.tests.size(), 3u);
  for (const TestRecord& t : run.data.tests) {
    EXPECT_EQ(t.test, "Coprocessor Test");
    EXPECT_EQ(t.mode, "Continuous Test");
    EXPECT_EQ(t.errors, 0u);
  }
  // Each record takes the machine's clock when its own pass ends, so the first must be earlier
  // than the last.
  EXPECT_LT(run.data.tests.front().virtual_seconds, run.data.tests.back().virtual_seconds);
}

TEST(ServiceReport, AStuckBitGivesTheErrorLineTheHistoryAndTheErrorDisplaysLine) {
  const WatchedRun run = RunWatched(
      "faulty-memory-stuck-bit",
      "key F2\nkey Y\nkey Down\nkey Down\nkey Right\nkey Space\nkey F5\nkey Enter\nkey Y\nkey 2\nkey 2\n"
      "key Y\nkey Y\nkey Y\nkey Y\nkey N\nkey Y\nkey Y\nkey Space\nkey Enter\nkey Y\nsnap errors\nkey Esc\n");
  ASSERT_EQ(run.data.tests.size(), 1u);
  const TestRecord& t = run.data.tests[0];
  EXPECT_EQ(t.test, "Expansion Memory Test");
  EXPECT_EQ(t.errors, 1u);
  const ReportFacts facts = WorkOut(run.data);
  // The pass's log before the history that replaced it, then the history.
  ASSERT_EQ(facts.screen_lines[0].size(), 2u);
  // The first entry is a screen copied while the test was still running, the second the one it
  // ended on. With only the final screen kept, this line would be lost, as the history had
  // replaced it.
  EXPECT_TRUE(HasLine(facts.screen_lines[0][0], "Error!................... incrementing pattern."));
  // 0929h and 0928h differ in bit 0 alone: the stuck bit reads 0 where 1 was written.
  EXPECT_TRUE(HasLine(facts.screen_lines[0][1], "Error Address: 1F1234.    Expected: 0929     Read: 0928"));
  // The error display's line is the one F6 shows, from column 5.
  ASSERT_EQ(t.pages.size(), 1u);
  EXPECT_EQ(t.pages[0].title, "Error History File");
  ASSERT_EQ(t.pages[0].lines.size(), 1u);
  std::string shown = run.Snap("errors").Text(6, 5, 75);
  while (shown.back() == ' ') shown.pop_back();
  EXPECT_EQ(t.pages[0].lines[0], shown);
  EXPECT_EQ(shown, "    1             Expansion Memory Test (Segment Address = 1F0000)");

  const std::string html = Html(run.data);
  EXPECT_NE(html.find("Error!................... incrementing pattern."), std::string::npos);
  EXPECT_NE(html.find("Error Address: 1F1234."), std::string::npos);
  EXPECT_NE(html.find("Expansion Memory Test (Segment Address = 1F0000)"), std::string::npos);
  const std::string json = ReportJson(run.data);
  // The quotes are part of what is searched for, so a JSON string must match from its first blank
  // to its last character.
  for (const char* s : {"\"Error!................... incrementing pattern.\"",
                        "\"Error Address: 1F1234.    Expected: 0929     Read: 0928\"",
                        "\"    1             Expansion Memory Test (Segment Address = 1F0000)\"",
                        "\"errors\": 1", "\"title\": \"Error History File\""}) {
    EXPECT_NE(json.find(s), std::string::npos) << s;
  }
}

TEST(ServiceReport, ADiskCommandsCountsAndHistoryAreWhatEAndHShow) {
  const WatchedRun run = RunWatched(
      "faulty-hd-bad-sectors",
      "key F3\ntext \"D C\"\nkey Enter\ntext \"P\"\nkey Enter\ntext \"T\"\nkey Enter\ntext \"0000 0003\"\n"
      "key Enter\nkey Esc\ntext \"C\"\nkey Enter\nkey Y\ntext \"E\"\nkey Enter\nsnap counts\nkey Esc\n"
      "text \"H\"\nkey Enter\nsnap history\nkey Esc\n");
  ASSERT_EQ(run.data.tests.size(), 1u);
  const TestRecord& t = run.data.tests[0];
  EXPECT_EQ(t.test, "Disk Test: Write and read disk combination");
  EXPECT_EQ(t.mode, "Single test mode is selected.");
  EXPECT_EQ(t.errors, 3u);
  ASSERT_EQ(t.pages.size(), 2u);
  std::vector<std::string> counts = ShownRows(run.Snap("counts"));
  ASSERT_TRUE(counts.back().starts_with("Press Esc"));
  // The key prompt belongs to the screen and not to the page, so it goes before the two are
  // compared. The check above makes sure that it is the prompt that gets dropped.
  counts.pop_back();
  EXPECT_EQ(t.pages[0].title, "Display the error count");
  EXPECT_EQ(t.pages[0].lines, counts);
  std::vector<std::string> history = ShownRows(run.Snap("history"));
  // A title and a footer are both taken off below, which needs at least two rows.
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(t.pages[1].title, "ERROR HISTORY TABLE");
  EXPECT_EQ(history.front(), std::string(21, ' ') + "ERROR HISTORY TABLE");
  // The page carries its heading as the title, without the indent, so the heading row is no part
  // of its lines.
  history.erase(history.begin());
  history.pop_back();  // the footer
  std::vector<std::string> records = t.pages[1].lines;
  // The records may be padded on the right, which the rows taken from the screen don't show; only
  // that padding is allowed to differ.
  for (std::string& r : records) {
    while (r.back() == ' ') r.pop_back();
  }
  EXPECT_EQ(records, history);
  // One history record for each of the three errors counted above.
  EXPECT_EQ(records.size(), 3u);
}

TEST(ServiceReport, AnInitializationGivesTheListItSavedAsTheListScreenShowsIt) {
  const WatchedRun run = RunWatched("faulty-hd-format-bad-tracks",
                                    "key F5\ntext \"0C3\"\nkey Y\nkey Enter\nkey Esc\ntext \"4\"\nsnap list\nkey Esc\nkey Esc\n");
  ASSERT_EQ(run.data.tests.size(), 1u);
  const TestRecord& t = run.data.tests[0];
  EXPECT_EQ(t.test, "Prepare HardDisk: Initialize");
  EXPECT_EQ(t.errors, 2u);  // two tracks would not format
  const ReportFacts facts = WorkOut(run.data);
  // back() is the screen the run ended on, whatever number of screens came before it.
  EXPECT_TRUE(HasLine(facts.screen_lines[0].back(), "Initialization complete."));
  ASSERT_EQ(t.pages.size(), 1u);
  EXPECT_EQ(t.pages[0].title, "BAD TRACK LIST");
  std::vector<std::string> shown = ShownRows(run.Snap("list"));
  // Title, at least one track and footer: with fewer rows the comparison below could pass on an
  // empty list.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), "BAD TRACK LIST");
  shown.erase(shown.begin());
  shown.pop_back();  // the footer
  EXPECT_EQ(t.pages[0].lines, shown);
}

TEST(ServiceReport, AFailedInitializationIsAnErrorAndSavesNoList) {
  // Sector 0 cannot be written: the disk is not initialized, whatever the
  // tracks did.
  const WatchedRun run =
      RunWatched("faulty-hd-sector0-write", "key F5\ntext \"0C3\"\nkey Y\nkey Enter\nkey Esc\nkey Esc\n");
  ASSERT_EQ(run.data.tests.size(), 1u);
  EXPECT_GE(run.data.tests[0].errors, 1u);
  // The list is a page of the run only when it was saved, so a failed run must have none.
  EXPECT_TRUE(run.data.tests[0].pages.empty());
  EXPECT_TRUE(HasLine(WorkOut(run.data).screen_lines[0].back(), "Failed to initialize the selected hard disk."));
}

TEST(ServiceReport, EverythingFromOutsideIsEscaped) {
  WatchedRun run = RunWatched("", "key F2\nkey Y\nkey Down\nkey Down\nkey Space\nkey F5\nkey Y\n"
                                   "down LCtrl\ndown LAlt\nkey KP0\nup LAlt\nup LCtrl\n");
  ASSERT_EQ(run.data.tests.size(), 1u);
  EXPECT_EQ(run.data.tests[0].test, "Keyboard Test");
  // The texts are put into the finished record, so the run itself used the ordinary profile and
  // only the writing of the report is tested.
  run.data.profile_description = "<script>alert('x')</script> & \"quoted\"";
  run.data.profile.name = "a<b>";
  const std::string html = Html(run.data);
  // This holds for the whole page, so the page can't have a plain script tag of its own either.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("a<b>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;quoted&quot;"),
            std::string::npos);
  // The keyboard's picture on the screen has its own "<--" and "[Esc]".
  EXPECT_NE(html.find("[ &lt;-- BS ]"), std::string::npos);
  EXPECT_EQ(html.find("[ <-- BS ]"), std::string::npos);
  const std::string json = ReportJson(run.data);
  // JSON needs only the double quotes escaped here; angle brackets, ampersand and apostrophes stay
  // as they are, unlike in the page.
  EXPECT_NE(json.find("\"<script>alert('x')</script> & \\\"quoted\\\"\""), std::string::npos);
}

// A machine switched on, with no program and no host, for the record to
// look at.
struct StillMachine {
  StillMachine() : machine(machine::DefaultProfile(), Options(state), nullptr) { machine.PowerOn(); }
  static machine::MachineOptions Options(const machine::TempDirectory& dir) {
    machine::MachineOptions options;
    options.state_dir = dir.path();
    return options;
  }
  // Declared before the machine because members are built in this order and the machine's options
  // need the directory's path. Destruction runs the other way, so the directory outlasts the
  // machine.
  machine::TempDirectory state;
  machine::Machine machine;
};

TEST(ServiceReport, AResetForgetsTheScreensOfATestThatNeverEnded) {
  RunRecord record(machine::DefaultProfile(), "test", "");
  StillMachine still;
  const machine::Machine& m = still.machine;
  record.PoweredOn(m);
  record.ResultsShown(m);
  record.PoweredOn(m);  // a reset before the test said it ran
  // The screen shown before the reset was waiting to join this test. The second PoweredOn dropped
  // it, so the record holds one screen, the one taken here, and not two.
  record.TestRan({"Keyboard Test", 0, false, "Single Test", {}}, m);
  ASSERT_EQ(record.data().tests.size(), 1u);
  EXPECT_EQ(record.data().tests[0].screens.size(), 1u);
  EXPECT_FALSE(record.data().tests[0].verdict);
  // No errors isn't enough for a pass: the verdict flag is looked at as well.
  EXPECT_EQ(Outcome(record.data().tests[0]), "no verdict");
}

TEST(ServiceReport, ALongRunKeepsTheDetailsOfItsFirstRuns) {
  RunRecord record(machine::DefaultProfile(), "test", "");
  StillMachine still;
  const machine::Machine& m = still.machine;
  const std::string line = "a line";
  // The page only points at the line, and each run only at the page, so both must live through the
  // loop; the record makes its own strings.
  const platform::RunPage page{"Page", std::span(&line, 1)};
  for (size_t i = 0; i < RunRecord::kMaxDetailedRuns + 5; ++i) {
    record.TestRan({"Disk Test: Read disk", 1, true, "", std::span(&page, 1)}, m);
  }
  const ReportData& d = record.data();
  ASSERT_EQ(d.tests.size(), RunRecord::kMaxDetailedRuns + 5);
  // With a limit of 1000 there are 1005 runs: numbers 0 to 999 keep their details and 1000 to 1004
  // do not.
  EXPECT_EQ(d.runs_without_details, 5u);
  EXPECT_EQ(d.tests.front().pages.size(), 1u);
  EXPECT_TRUE(d.tests.back().screens.empty());
  // Past the limit the error count is still kept, only screens and pages are dropped.
  EXPECT_EQ(d.tests.back().errors, 1u);
  EXPECT_NE(ReportHtml(d, nullptr, "none").find("are not kept"), std::string::npos);
}

TEST(ServiceReport, TheFormatFollowsTheName) {
  EXPECT_EQ(FormatFor("r.json"), ReportFormat::kJson);
  EXPECT_EQ(FormatFor("dir/R.JSON"), ReportFormat::kJson);
  EXPECT_EQ(FormatFor("r.html"), ReportFormat::kHtml);
  // A bare "json" has no dot, so it is a name and not an ending; in the next case only the last
  // ending counts.
  EXPECT_EQ(FormatFor("json"), ReportFormat::kHtml);
  EXPECT_EQ(FormatFor("r.json.html"), ReportFormat::kHtml);
}

}  // namespace
}  // namespace report
