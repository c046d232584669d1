// The catalogue's promise, kind by kind: the test it names finds the fault.
// Each kind is drawn with three seeds onto a machine that fits it; the test
// is run headless as a technician would run it (single test mode, the
// test's own keys), and must report an error there and pass on the same
// machine without the fault. What the program says of its test runs comes
// from the machine's run log, as a hunt hears it.
//
// Where the technician judges by eye (the front panel's pushbuttons and
// LCD), the eye is a comparison with the healthy machine at the same
// moment: what differs is answered N. The display test judges nothing: its
// pictures must differ on the monitor.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontend/headless/run_headless.h"
#include "frontend/headless/test_fixture.h"
#include "frontend/common/cell_look.h"
#include "hunt/catalogue.h"
#include "hunt/test_tally.h"
#include "machine/core/temp_directory.h"
#include "program/program.h"

namespace hunt {
namespace {

// The keys of the 101-key keyboard in the order a technician goes over them.
constexpr const char* kAllKeys =
    "key Esc\nkey 1\nkey 2\nkey 3\nkey 4\nkey 5\nkey 6\nkey 7\nkey 8\nkey 9\nkey 0\nkey -\n"
    "key =\nkey Backspace\nkey Tab\nkey q\nkey w\nkey e\nkey r\nkey t\nkey y\nkey u\nkey i\n"
    "key o\nkey p\nkey [\nkey ]\nkey Enter\nkey LCtrl\nkey a\nkey s\nkey d\nkey f\nkey g\n"
    "key h\nkey j\nkey k\nkey l\nkey ;\nkey '\nkey `\nkey LShift\nkey \\\nkey z\nkey x\n"
    "key c\nkey v\nkey b\nkey n\nkey m\nkey ,\nkey .\nkey /\nkey RShift\nkey KP*\nkey LAlt\n"
    "key Space\nkey CapsLock\nkey F1\nkey F2\nkey F3\nkey F4\nkey F5\nkey F6\nkey F7\nkey F8\n"
    "key F9\nkey F10\nkey NumLock\nkey ScrollLock\nkey KP7\nkey KP8\nkey KP9\nkey KP-\n"
    "key KP4\nkey KP5\nkey KP6\nkey KP+\nkey KP1\nkey KP2\nkey KP3\nkey KP0\nkey KP.\n"
    "key PrintScreen\nkey KPEnter\nkey RCtrl\nkey F11\nkey F12\nkey KP/\nkey RAlt\nkey Home\n"
    "key Up\nkey PgUp\nkey Left\nkey Right\nkey End\nkey Down\nkey PgDn\nkey Ins\nkey Del\n"
    "key Pause\n";

// What the technician does for each test: the system test menu to the
// test, single mode, the test's own keys, and N to the offer of the errors.
// {A1} and {A2} are the answers the eye gives; {P} a port or drive.
std::string ScriptFor(const std::string& test, const std::string& port) {
  auto systest = [](const char* moves) { return std::string("key F2\nkey Y\n") + moves + "key Space\nkey F5\n"; };
  if (test == "Real Time Clock Test") return systest("") + "key Enter\nkey N\n";
  if (test == "Coprocessor Test") return systest("key Down\nkey Right\n") + "key Enter\nkey N\n";
  if (test == "Expansion Memory Test") {
    return systest("key Down\nkey Down\nkey Right\n") +
           "key Enter\nkey Y\nkey 2\nkey 2\nkey Y\nkey Y\nkey Y\nkey Y\nkey N\nkey Y\nkey Y\n"
           "wait 3s\nnow key Space\nkey Enter\nkey Enter\nkey N\n";
  }
  if (test == "Keyboard Test") {
    return systest("key Down\nkey Down\n") + "key Y\n" + kAllKeys +
           "key Y\ndown LCtrl\ndown LAlt\nkey KP0\nup LAlt\nup LCtrl\nkey Enter\nkey N\n";
  }
  if (test == "Serial Port Test") {
    return systest("key Down\nkey Down\nkey Down\n") + "text \"T\"\nkey Enter\ntext \"P " + port +
           "\"\nkey Enter\ntext \"4\"\nkey Enter\nkey Space\nkey Enter\nkey N\n";
  }
  if (test == "Parallel Printer Port Test") {
    return systest("key Right\n") + "text \"T 1,2,3\"\nkey Enter\ntext \"P " + port +
           "\"\nkey Enter\ntext \"4\"\nkey Enter\nkey Esc\nkey Enter\nkey N\n";
  }
  if (test == "Multiport Test") {
    // Enter goes on at every screen, and answers the question about the
    // firmware's messages with no list.
    std::string keys = systest("key Down\nkey Down\nkey Down\nkey Down\n");
    for (int i = 0; i < 8; ++i) keys += "key Enter\n";
    return keys + "key N\n";
  }
  if (test == "LCD Panel Test") {
    return systest("key End\nkey Up\n") +
           "snap look1\nbutton 1 down\nbutton 1 up\nbutton 2 down\nbutton 2 up\nbutton 3 down\n"
           "button 3 up\nkey Enter\nkey {A1}\nwait 2s\nnow snap look2\nnow key {A2}\nkey Enter\n"
           "key N\n";
  }
  if (test == "Clock Speed Switch Test") {
    return systest("key End\n") + "switch speed\nkey Enter\nkey Enter\nkey N\n";
  }
  if (test == "Display Test") return systest("key Down\n") + "key F9\n";
  if (test == "Disk Test: Read disk") {
    return "key F3\ntext \"D " + port + "\"\nkey Enter\ntext \"R\"\nkey Enter\nkey Esc\n";
  }
  if (test == "Disk Test: Seek disk") {
    // A technician stops the long seek pass with Esc once it has shown what
    // it finds; the command's errors so far are what it reports.
    return "key F3\ntext \"D " + port + "\"\nkey Enter\ntext \"S\"\nkey Enter\nwait 20s\n"
           "now key Esc\nkey Esc\n";
  }
  if (test == "Prepare HardDisk: Initialize") {
    return "key F5\ntext \"0" + port + "3\"\nkey Y\nkey Enter\nkey Esc\n";
  }
  return "";
}

// The profile (over the default machine) on which a kind is tried, and the
// port or drive its test is pointed at.
struct Bench {
  std::string toml;
  std::string port;
};

Bench BenchFor(const FaultKind& k) {
  const std::string& id = k.id;
  if (id.starts_with("multiport")) {
    return {"[[multiport]]\nbank = 0x0C\n[[multiport]]\nbank = 0x0D\n", ""};
  }
  if (id.starts_with("lpt2")) {
    return {"[[parallel]]\nbase = 0x3BC\nloopback = true\n[[parallel]]\nbase = 0x378\n"
            "loopback = true\n",
            "2"};
  }
  if (id.starts_with("lpt1")) return {"", "1"};
  if (id.starts_with("com")) return {"", id.substr(3, 1)};
  if (id.starts_with("hdd")) return {"[hard_disk]\nd = 2\n", "D"};
  if (id.starts_with("hdc")) return {"", "C"};
  if (id.starts_with("fda")) return {"", "A"};
  if (id.starts_with("fdb")) return {"", "B"};
  if (id.starts_with("speed")) {
    return {"[vendor]\nfront_panel = false\nspeed_codes = 0x05\nstandard_mhz = 6\nhigh_mhz = 10\n",
            ""};
  }
  return {"", ""};
}

struct MachineRun {
  TestTally tests;
  frontend::RunResult result;
  std::vector<uint8_t> picture;  // the attributes as the monitor gets them
};

MachineRun RunOn(const machine::Profile& profile, const std::string& script) {
  machine::TempDirectory state;
  machine::MachineOptions options;
  options.state_dir = state.path();
  // The diskette seek test steps over every track of a drive many times.
  options.max_virtual = 1200 * machine::kSecond;
  MachineRun run;
  options.test_runs = [&](const platform::TestRun& r) { run.tests.Add(r.test, r.errors, r.verdict); };
  std::ostringstream out;
  run.result.exit_code = frontend::RunHeadless(
      profile, options, frontend::ParseScript(script, "property.keys"), fdu::FieldDiagnostics, out,
      /*attributes=*/true, [&](machine::Machine& m) {
        const machine::ScreenView v = m.Screen();
        for (int i = 0; i < v.rows * v.columns; ++i) {
          run.picture.push_back(frontend::ThroughColourLines(v.cells[2 * i + 1], v.colour_lines, v.blink));
        }
      });
  run.result.output = out.str();
  run.result.snapshots = frontend::ParseSnapshots(run.result.output, true);
  return run;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The technician's eye at snapshot `look`: Y when the machine shows what
// the healthy one shows there (its screen, or its LCD), else N.
std::string Eye(const MachineRun& faulty, const MachineRun& healthy, const std::string& look, bool lcd) {
  if (!faulty.result.Has(look) || !healthy.result.Has(look)) return "Y";
  const frontend::Snapshot& a = faulty.result.Snap(look);
  const frontend::Snapshot& b = healthy.result.Snap(look);
  const bool same = lcd ? a.Field("lcd") == b.Field("lcd")
                        : a.rows == b.rows && a.attributes == b.attributes;
  return same ? "Y" : "N";
}

// The script with the eye's answers in, judged step by step: each answer is
// made from what the runs before it showed.
std::string Judged(const std::string& script, const machine::Profile& faulty,
                   const machine::Profile& healthy) {
  if (script.find("{A1}") == std::string::npos) return script;
  const std::string healthy_script = Replace(Replace(script, "{A1}", "Y"), "{A2}", "Y");
  const MachineRun good = RunOn(healthy, healthy_script);
  std::string s = Replace(script, "{A2}", "Y");
  const std::string a1 = Eye(RunOn(faulty, Replace(s, "{A1}", "Y")), good, "look1", false);
  s = Replace(script, "{A1}", a1);
  const std::string a2 = Eye(RunOn(faulty, Replace(s, "{A2}", "Y")), good, "look2", true);
  return Replace(s, "{A2}", a2);
}

class CatalogueKind : public testing::TestWithParam<std::string> {};

TEST_P(CatalogueKind, ItsTestFindsItAndPassesWithoutIt) {
  const FaultKind* kind = FindKind(GetParam());
  ASSERT_NE(kind, nullptr);
  const Bench bench = BenchFor(*kind);
  const machine::Profile healthy = machine::ParseProfile(bench.toml, "bench.toml");
  ASSERT_TRUE(kind->fits(healthy)) << "the bench machine has no " << kind->part;
  const std::string script = ScriptFor(kind->test, bench.port);
  ASSERT_FALSE(script.empty()) << "no technician's script for " << kind->test;

  const MachineRun clean = RunOn(healthy, Replace(Replace(script, "{A1}", "Y"), "{A2}", "Y"));
  const bool by_picture = kind->test == "Display Test";
  if (!by_picture) {
    const TestTally::Entry* passed = clean.tests.Find(kind->test);
    ASSERT_NE(passed, nullptr) << kind->test << " did not run:\n" << clean.result.output;
    EXPECT_EQ(passed->errors, 0u) << clean.result.output;
    EXPECT_EQ(passed->passed, passed->runs) << "without the fault every run passes";
  }
  for (uint64_t seed : {1u, 2u, 3u}) {
    HuntRandom random(seed);
    const DrawnFault fault = kind->draw(random, healthy);
    machine::Profile faulty = healthy;
    fault.apply(faulty);
    ASSERT_NE(faulty, healthy) << "seed " << seed << " put no fault in";
    const MachineRun found = RunOn(faulty, Judged(script, faulty, healthy));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", detail \"" + fault.detail + "\"");
    if (by_picture) {
      EXPECT_NE(found.picture, clean.picture) << "the monitor shows the same picture";
      continue;
    }
    const TestTally::Entry* run = found.tests.Find(kind->test);
    ASSERT_NE(run, nullptr) << kind->test << " did not run:\n" << found.result.output;
    EXPECT_EQ(run->passed, 0u) << kind->test << " passed:\n" << found.result.output;
    // The keyboard test gives no verdict while a key stays untested: the
    // technician sees the key, not a count.
    if (kind->test != "Keyboard Test") {
      EXPECT_GT(run->errors, 0u) << found.result.output;
    }
  }
}

std::vector<std::string> KindIds() {
  std::vector<std::string> ids;
  for (const FaultKind& k : Catalogue()) ids.push_back(k.id);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CatalogueKind, testing::ValuesIn(KindIds()),
                         [](const testing::TestParamInfo<std::string>& each) {
                           std::string name;
                           for (char c : each.param) name += c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace hunt
