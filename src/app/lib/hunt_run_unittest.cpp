// The hunt on the command line, end to end: the whole program on the drawn
// machine, a key script that runs a test and answers, the verdict line and
// the record.
#include "app/lib/hunt_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/lib/run_app_testing.h"
#include "hunt/catalogue.h"
#include "hunt/draw.h"
#include "machine/core/temp_directory.h"
#include "program/program.h"

namespace app {
namespace {

// Gives the tests a temporary directory for scripts, profiles and records, and runs the whole
// application with the real diagnostics program in it. A test sees what a user would: the status,
// the two output streams and the files left behind.
class HuntRunTest : public ::testing::Test {
 protected:
  // Returns the path of the written file, ready to be used as an argument.
  std::string Write(const std::string& name, const std::string& text) {
    return WriteTestFile(temp_, name, text);
  }
  // A file that cannot be opened reads as an empty string, so a missing record shows up as a
  // failed search in its text.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Outcome Run(std::vector<std::string> args) {
    return RunWithArgs(std::move(args), fdu::FieldDiagnostics);
  }
  // The first seed from 1 whose one fault on the default machine is of a
  // kind for `part`.
  static uint64_t SeedFor(const std::string& part) {
    // Searching for the seed keeps the tests free of fixed seeds that a change to the catalogue or
    // the draw would make wrong.
    const machine::Profile p = machine::DefaultProfile();
    // The loop has no upper end: `part` must be spelled as the catalogue has it and be one that
    // the default machine can draw.
    for (uint64_t seed = 1;; ++seed) {
      if (hunt::DrawFaults(p, seed, 1)[0].kind->part == part) return seed;
    }
  }
  // Returns the last line with its line feed. The text must end in one, and the search starts just
  // before it: in "a\nb\n" it finds the feed after "a" and returns "b\n". With a single line rfind
  // gives npos, npos + 1 is 0, and the whole text comes back.
  static std::string LastLine(const std::string& text) {
    const size_t end = text.size() - 1;
    return text.substr(text.rfind('\n', end - 1) + 1);
  }

  machine::TempDirectory temp_;
  // The real time clock test in single mode, then N to the offer of errors.
  const std::string clock_test_ = "key F2\nkey Y\nkey Space\nkey F5\nkey Enter\nkey N\n";
};

// Follows a won hunt from the key script to the record: the test run reaches the session through
// the listener, the answer through the hook, and both are looked for in the JSON.
TEST_F(HuntRunTest, TheRightTestAndTheRightAnswerGiveRightAndARecord) {
  const uint64_t seed = SeedFor("Real time clock");
  // The odd capitals are on purpose: the record below must show "Real time clock", the catalogue's
  // spelling.
  const std::string script = Write("h.keys", clock_test_ + "answer \"REAL TIME clock\"\n");
  const std::string record = temp_.path() + "/record.json";
  // No --faults is given, so the run draws one fault, as SeedFor did; another count would make the
  // seed's promise void.
  const Outcome o = Run({"--headless", "--script", script, "--hunt", "--seed",
                         std::to_string(seed), "--hunt-record", record});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(LastLine(o.out), "hunt: " + std::to_string(seed) + " right\n");
  const std::string json = Read(record);
  EXPECT_NE(json.find("\"seed\": " + std::to_string(seed) + ",\n"), std::string::npos) << json;
  EXPECT_NE(json.find("\"profile\": \"corvex-286\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"answer\": {\"part\": \"Real time clock\", \"detail\": \"\"}"),
            std::string::npos) << json;
  EXPECT_NE(json.find("\"verdict\": \"right\""), std::string::npos) << json;
  // The count of errors is left open in the search, because the next check just asks that it is
  // not 0.
  EXPECT_NE(json.find("{\"name\": \"Real Time Clock Test\", \"runs\": 1, \"errors\": "),
            std::string::npos) << json;
  EXPECT_EQ(json.find("\"errors\": 0"), std::string::npos) << "the test found the fault: " << json;
  // Nothing else was left beside it: the record is written whole, once.
  size_t files = 0;
  // Each comparison adds 0 or 1, so the script is left out of the count. A temporary file left
  // over from writing the record would make it 2.
  for (const auto& e : std::filesystem::directory_iterator(temp_.path())) files += e.path() != script;
  EXPECT_EQ(files, 1u);
}

// Goes through the three verdicts on one seed: a wrong part, the right part with a wrong or no
// place, and both right.
TEST_F(HuntRunTest, AWrongPartIsWrongAndAWrongPlacePartRight) {
  const uint64_t seed = SeedFor("Expansion memory");
  // Draws the same fault the run will carry, so the test knows the true place without asking the
  // program.
  const auto faults = hunt::DrawFaults(machine::DefaultProfile(), seed, 1);
  // The wrong place still has to be one the machine has, or the script would be refused before the
  // run. Bank 1Fh serves unless it is the faulty one, and then 1Eh does.
  const std::string place = faults[0].detail == "bank 1Fh" ? "bank 1Eh" : "bank 1Fh";
  struct Case {
    std::string answer, verdict;
  } cases[] = {
      {"answer \"Coprocessor\"", "wrong"},
      {"answer \"Expansion memory\" \"" + place + "\"", "part right"},
      {"answer \"Expansion memory\"", "part right"},
      {"answer \"expansion memory\" \"" + faults[0].detail + "\"", "right"},
  };
  // Every case is a new run from the same seed, since a hunt takes one answer.
  for (const Case& c : cases) {
    const std::string script = Write("w.keys", "key F2\n" + c.answer + "\n");
    const Outcome o = Run({"--headless", "--script", script, "--hunt", "--seed", std::to_string(seed)});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(LastLine(o.out), "hunt: " + std::to_string(seed) + " " + c.verdict + "\n") << c.answer;
  }
  // Without an answer the seed is said, and nothing about the fault.
  const Outcome o = Run({"--headless", "--script", Write("n.keys", "key F2\n"), "--hunt", "--seed",
                         std::to_string(seed)});
  // The whole line is compared, so a hint at the fault in it would fail the test.
  EXPECT_EQ(LastLine(o.out), "hunt: " + std::to_string(seed) + " no answer\n");
}

// Covers an answer without a hunt, parts the machine does not have, a detail where none is taken,
// and details outside the part's list or range. Cylinder 615 is one past the last valid one, 614.
TEST_F(HuntRunTest, AnAnswerThatNamesNothingStopsTheRunBeforeItStarts) {
  struct Case {
    std::string line;
    std::vector<std::string> args;
    std::string err;  // after "fdu: SCRIPT:2: "
  } cases[] = {
      {"answer \"Keyboard\"", {}, "an answer is for a fault hunt (--hunt)"},
      {"answer \"Flux capacitor\"", {"--hunt", "--seed", "1"}, "this machine has no part"},
      {"answer \"COM3\"", {"--hunt", "--seed", "1"}, "this machine has no part"},
      {"answer \"Coprocessor\" \"bit 3\"", {"--hunt", "--seed", "1"},
       "\"Coprocessor\" takes no detail, only its name"},
      {"answer \"COM1 loopback plug\" \"TX-CTS\"", {"--hunt", "--seed", "1"},
       "\"TX-CTS\" is no detail of COM1 loopback plug; it is one of: TX-RX, RTS-CTS, DTR-DSR, "
       "DTR-DCD, DTR-RI"},
      {"answer \"Hard disk C\" \"cylinder 615 head 0\"", {"--hunt", "--seed", "1"},
       "\"cylinder 615 head 0\" is no detail of Hard disk C; give a track: cylinder 0..614 head "
       "0..3"},
  };
  for (const Case& c : cases) {
    // The answer stands on the second line of the script, which is where the ":2:" in the expected
    // error comes from.
    const std::string script = Write("bad.keys", "key F2\n" + c.line + "\n");
    std::vector<std::string> args = {"--headless", "--script", script};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << c.line;
    // Empty standard output shows that the check came before the run: even a run without an answer
    // would have printed its verdict line.
    EXPECT_TRUE(o.out.empty()) << "nothing ran: " << o.out;
    // Compared as a prefix, so the cases can give just the start of a long message.
    EXPECT_TRUE(o.err.starts_with("fdu: " + script + ":2: " + c.err)) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
}

// A seed must fix the whole draw, so that a hunt can be repeated or revealed later from its
// number.
TEST_F(HuntRunTest, OneSeedOneMachine) {
  const std::string script = Write("s.keys", "key F2\nkey Y\nsnap equipment\nkey F1\nsnap setup\n");
  // Compares the snapshots and the verdict line of full runs, not just the list of faults.
  auto run = [&](const std::string& seed) {
    return Run({"--headless", "--script", script, "--hunt", "--seed", seed, "--faults", "3"});
  };
  auto reveal = [&](const std::string& seed) {
    return Run({"--hunt", "--seed", seed, "--faults", "3", "--reveal"}).out;
  };
  EXPECT_EQ(run("42").out, run("42").out);
  EXPECT_EQ(reveal("42"), reveal("42"));
  std::set<std::string> seen;
  for (int seed = 1; seed <= 20; ++seed) seen.insert(reveal(std::to_string(seed)));
  // Two different seeds may draw the same faults, so up to two repeats among the twenty are
  // allowed. The draw depends on the seed alone, so the count does not vary from run to run.
  EXPECT_GE(seen.size(), 18u) << "twenty seeds, twenty draws of three faults";
  // Three faults, of three parts, each line KIND, PART, DETAIL.
  const std::string r = reveal("42");
  std::set<std::string> parts;
  std::istringstream lines(r);
  for (std::string line; std::getline(lines, line);) {
    // Finds the two tabs around PART. With no tab at all, a is npos, a + 1 wraps to 0 and b is
    // npos as well, so the one check below catches both a missing first and a missing second tab.
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    EXPECT_NE(hunt::FindKind(line.substr(0, a)), nullptr) << line;
    parts.insert(line.substr(a + 1, b - a - 1));
  }
  // A set drops repeats, so two faults on one part would leave fewer than three names.
  EXPECT_EQ(parts.size(), 3u) << r;
}

// Runs the same hunt twice in one state directory: the first record must stay as it was, and the
// second must go beside it under a number.
TEST_F(HuntRunTest, TheRecordGoesToTheStateDirectoryAndKeepsAnEarlierOne) {
  // The test does not create this directory; the first run has to.
  const std::string state = temp_.path() + "/state";
  const std::string script = Write("a.keys", "key F2\nanswer \"Keyboard\"\n");
  const std::vector<std::string> args = {"--headless", "--script", script, "--hunt", "--seed", "9",
                                         "--state", state};
  Outcome first = Run(args);
  EXPECT_EQ(first.status, 0) << first.err;
  // Nothing is said when the record went to the expected name; a note here would mean the path was
  // changed.
  EXPECT_TRUE(first.err.empty()) << first.err;
  EXPECT_TRUE(std::filesystem::exists(state + "/hunt-9.json"));
  const std::string kept = Read(state + "/hunt-9.json");
  Outcome second = Run(args);
  // The second run finds hunt-9.json taken, writes hunt-9-2.json and has to say so, since the user
  // could not guess the name.
  EXPECT_EQ(second.err, "fdu: the hunt record is in " + state + "/hunt-9-2.json\n");
  EXPECT_EQ(Read(state + "/hunt-9.json"), kept);
  EXPECT_TRUE(std::filesystem::exists(state + "/hunt-9-2.json"));
  // A record that cannot be written fails the run after it.
  Outcome lost = Run({"--headless", "--script", script, "--hunt", "--seed", "9", "--hunt-record",
                      temp_.path() + "/no/such/dir/r.json"});
  // The answer was judged, but the lost record still turns the status into 2.
  EXPECT_EQ(lost.status, 2);
  EXPECT_NE(lost.err.find("cannot write the hunt record"), std::string::npos) << lost.err;
  EXPECT_TRUE(LastLine(lost.out).starts_with("hunt: 9 ")) << "the verdict is said all the same";
}

// What the host menus of the terminal and the window are given: the answer
// taken once, and what would be said of the record handed back for the
// verdict screen rather than written over the terminal's screen.
TEST_F(HuntRunTest, TheHostMenusAnswerOnceAndHearOfTheRecordInsteadOfStandardError) {
  // Builds the session and the HuntRun directly, since no key script can work the host menus.
  const machine::Profile profile = machine::DefaultProfile();
  const std::string state = temp_.path() + "/s";
  std::filesystem::create_directory(state);
  const std::string place = state + "/hunt-5.json";
  // An earlier record is put in place first, so the answer has to go to hunt-5-2.json and produce
  // a note.
  WriteTestFile(temp_, "s/hunt-5.json", "an earlier record\n");
  hunt::HuntSession session(profile, 5, 1);
  std::ostringstream err;
  HuntRun run(session, DefaultHuntRecordPath(state, 5), /*numbered=*/true, err);
  EXPECT_EQ(DefaultHuntRecordPath(state, 5), place);
  // Calls go through the base class, which is what the menus hold.
  frontend::HostHunt& host = run;
  EXPECT_FALSE(host.answered());
  EXPECT_EQ(run.record_written(), "") << "nothing before the answer";
  // The parts of the machine before its faults: the same whatever the draw.
  std::vector<std::string> named, parts;
  for (const hunt::PartToName& p : host.naming().parts) named.push_back(p.part);
  for (const hunt::PartToName& p : hunt::MakeNamingModel(profile).parts) parts.push_back(p.part);
  // Equal lists, order included, show that the menu's choice of parts gives no hint of what was
  // drawn.
  EXPECT_EQ(named, parts);
  // The answer is given at 90 virtual seconds, which the record must show as 90.000.
  const std::string note = host.TakeAnswer({"Keyboard", "J"}, 90 * machine::kSecond);
  EXPECT_EQ(note, "the hunt record is in " + state + "/hunt-5-2.json");
  EXPECT_EQ(run.note(), note) << "kept to be said at the end";
  EXPECT_EQ(run.record_written(), state + "/hunt-5-2.json") << "the page offers it from there";
  // Answer() would have written the note to this stream; TakeAnswer() hands it back and leaves the
  // stream alone.
  EXPECT_TRUE(err.str().empty()) << err.str();
  EXPECT_TRUE(host.answered());
  EXPECT_EQ(host.VerdictLines(76), session.VerdictLines(76));
  EXPECT_NE(Read(state + "/hunt-5-2.json").find("\"virtual_seconds\": 90.000"), std::string::npos);
  // A second answer is not taken, nor its record written.
  EXPECT_EQ(host.TakeAnswer({"Coprocessor", ""}, 100 * machine::kSecond), "");
  // The refused second answer must not replace the first one in the session.
  EXPECT_EQ(session.answer(), (hunt::Answer{"Keyboard", "J"}));
  EXPECT_FALSE(std::filesystem::exists(state + "/hunt-5-3.json"));
  EXPECT_FALSE(run.record_lost());

  // A record that cannot be written is said the same way, and the run fails.
  hunt::HuntSession lost_session(profile, 5, 1);
  // With `numbered` false the path is used as given, and its missing directory makes the write
  // fail.
  HuntRun lost(lost_session, temp_.path() + "/no/such/dir/r.json", false, err);
  EXPECT_NE(lost.TakeAnswer({"Keyboard", ""}, 0).find("cannot write the hunt record"),
            std::string::npos);
  EXPECT_TRUE(lost.record_lost());
  // The path stays empty after a failed write, so nothing can offer a record that is not there.
  EXPECT_EQ(lost.record_written(), "");
  // The stream is shared by both HuntRun objects, so this covers the failed write too.
  EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(HuntRunTest, TheCatalogueIsListedOneKindALine) {
  const Outcome o = Run({"--list-faults"});
  EXPECT_EQ(o.status, 0);
  std::set<std::string> kinds, parts;
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Splits the line at its tabs: start moves past each tab found, and the text after the last
    // one is added once the loop ends. A line with three tabs gives four fields, and an empty
    // field is kept so that the check below can find it.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    // Ends the test before the first two fields are used by index.
    ASSERT_EQ(fields.size(), 4u) << line;
    for (const std::string& f : fields) EXPECT_FALSE(f.empty()) << line;
    kinds.insert(fields[0]);
    parts.insert(fields[1]);
  }
  // Lower bounds, so that the catalogue can grow without a change here.
  EXPECT_GE(kinds.size(), 40u);
  EXPECT_GE(parts.size(), 12u);
}

TEST_F(HuntRunTest, AMachineWithTooFewPartsSaysSo) {
  // Takes out the serial and parallel ports, the coprocessor, extended memory and the drives, so
  // fewer than three parts are left to carry a fault.
  const std::string bare = Write("bare.toml",
                                 "name = \"bare\"\nserial = []\nparallel = []\n[vendor]\n"
                                 "extensions = false\n[coprocessor]\npresent = false\n"
                                 "[memory]\nextended_kb = 0\n[display]\nadapter = \"monochrome\"\n"
                                 "[diskette]\na = \"none\"\nb = \"none\"\n[hard_disk]\nc = 0\n");
  // A reveal is enough, because the draw itself has to refuse three faults on this machine.
  const Outcome o = Run({"--hunt", "--seed", "1", "--faults", "3", "--reveal", "--profile", bare});
  EXPECT_EQ(o.status, 2);
  // The number of parts that are left is not compared, just the three that were asked for.
  EXPECT_NE(o.err.find("part(s) that can carry a fault, not 3"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace app
