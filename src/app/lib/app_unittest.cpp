/*
 * Exercises whole runs of the application, from an argument list to the exit status and the exact
 * text on standard output and standard error. A test writes its scripts, profiles or state into a
 * temporary directory, runs the arguments with a small program for the emulated machine, and
 * checks the Outcome that comes back. A shared counter tells whether the machine's program was
 * reached, which separates a refused command line or input from a run that failed later. Tests
 * that depend on environment variables set them for the process and put them back, since later
 * tests in the same process would see them.
 */
#include "app/lib/app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "frontend/common/key_list.h"
#include "app/lib/run_app_testing.h"
#include "machine/core/temp_directory.h"
#include "machine/profile/profile.h"

namespace app {
namespace {

// Gives each test its own directory and a count that starts at zero, as googletest builds a new
// fixture object for each test.
class RunAppTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    return WriteTestFile(temp_, name, text);
  }
  // May be called from inside a running program as well, which the state lock test uses to start a
  // second run within the first.
  Outcome Run(std::vector<std::string> args, const machine::Program& program) {
    return RunWithArgs(std::move(args), program);
  }

  machine::TempDirectory temp_;
  int program_runs_ = 0;
  // Exits with 3 so that a finished program can be told from success without a program (0) and
  // from a setup error (2). It captures the fixture by pointer to reach the counter, so it must
  // not outlive the test.
  machine::Program counting_program_ = [this](platform::Platform& pc) {
    ++program_runs_;
    pc.dos().Exit(3);
  };
};

// Covers failures from several stages: the command line itself, the script, the profile, the state
// directory and the snapshots file. All must end in status 2 without the program being called.
TEST_F(RunAppTest, SetupErrorsStopBeforeTheMachineStarts) {
  std::string good = Write("good.keys", "key F1\n");
  std::string bad = Write("bad.keys", "key F1\nsnap\n");
  std::string bad_profile = Write("bad.toml", "model = \"not a byte\"\n");
  // A regular file, given below where --state wants a directory.
  std::string not_dir = Write("file", "x");
  // The big.keys case holds 1048577 bytes, one more than the 1 << 20 that a key script may have.
  // Its bytes are all '#', so size is what sets it apart.
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the whole of standard error; empty: only check it is one line
  } cases[] = {
      {{"--headless", "--script", bad}, "fdu: " + bad + ":2: expected \"snap NAME\"\n"},
      // Not a key script at all: refused with one line before anything is read.
      {{"--headless", "--script", "/dev/zero"},
       "fdu: /dev/zero: cannot read the key script: it is a device, not a regular file\n"},
      {{"--headless", "--script", temp_.path()},
       "fdu: " + temp_.path() + ": cannot read the key script: it is a directory\n"},
      {{"--headless", "--script", Write("big.keys", std::string((1 << 20) + 1, '#'))}, ""},
      {{"--headless", "--script", temp_.path() + "/missing.keys"}, ""},
      {{"--headless", "--script", good, "--profile", bad_profile}, ""},
      {{"--headless", "--script", good, "--state", not_dir}, ""},
      {{"--headless", "--script", good, "--snapshots", temp_.path() + "/no/such/dir/out"}, ""},
      {{"--headless"}, "fdu: --headless requires --script\n"},
  };
  for (const Case& c : cases) {
    Outcome o = Run(c.args, counting_program_);
    EXPECT_EQ(o.status, 2) << c.args.back();
    if (c.err.empty()) {
      // This check also guards the next one: on empty text, find gives npos and size() - 1 wraps
      // to the same value, so the one-line test alone would pass.
      EXPECT_TRUE(o.err.starts_with("fdu: ")) << o.err;
      // The first newline must be the last character, which means exactly one line.
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    } else {
      EXPECT_EQ(o.err, c.err);
    }
    EXPECT_TRUE(o.out.empty()) << o.out;
  }
  // The counter is shared by all the cases, so a single start in any of them would show here.
  EXPECT_EQ(program_runs_, 0);
}

TEST_F(RunAppTest, PrintsTheBuiltInProfile) {
  Outcome o = Run({"--print-profile"}, counting_program_);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, machine::DefaultProfileText());
  EXPECT_EQ(program_runs_, 0);
}

TEST_F(RunAppTest, ListsTheKeyNamesThatAScriptTakes) {
  Outcome o = Run({"--list-keys"}, counting_program_);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, frontend::FormatKeyList());
  EXPECT_EQ(program_runs_, 0);
  // A name from the list works in a script.
  std::string script = Write("k.keys", "key Key102\nkey Ctrl+KP5\nsnap a\n");
  // Status 3 is the program's own exit code: the script was accepted and the run went to its end.
  EXPECT_EQ(Run({"--headless", "--script", script}, counting_program_).status, 3);
}

TEST_F(RunAppTest, AHeadlessRunEndsWithTheProgramsExitCode) {
  std::string script = Write("s.keys", "snap first\n");
  std::string snapshots = temp_.path() + "/snaps.txt";
  Outcome o = Run({"--headless", "--script", script, "--snapshots", snapshots}, counting_program_);
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(program_runs_, 1);
  // With --snapshots the snapshots go to the named file in place of standard output, which must
  // then stay empty.
  EXPECT_TRUE(o.out.empty());
  std::ifstream file(snapshots);
  std::string header;
  std::getline(file, header);
  EXPECT_TRUE(header.starts_with("--- snap first t=")) << header;
}

TEST_F(RunAppTest, AMachineThatHangsEndsTheRunWithStatusThree) {
  // Headless: the snapshots still pending are written, the hang is said.
  std::string keys = Write("s.keys", "snap first\n");
  // With interrupts disabled no timer or key can end the halt. The program never reaches an exit
  // call, so the 3 expected below comes from the hang and not from a program.
  machine::Program hangs = [](platform::Platform& pc) {
    pc.cpu().DisableInterrupts();
    pc.cpu().Halt();
  };
  Outcome o = Run({"--headless", "--script", keys}, hangs);
  EXPECT_EQ(o.status, 3);
  EXPECT_TRUE(o.out.starts_with("--- snap first t=")) << o.out;
  EXPECT_EQ(o.err,
            "fdu: the machine hangs: HLT with interrupts disabled and no reset coming; switching "
            "it off\n");
  // The monitor: the lines before the hang are done, the rest not.
  std::string script = Write("hangs.mon",
                             "peek 0FFFFEh\nout 70h 0Fh\nout 71h 0Ah\npoke 467h 0 0 0 0\n"
                             "out 64h 0FEh\nadvance 1ms\ntime\n");
  // Register 0Fh of the CMOS gets 0Ah, which on an AT tells the BIOS to resume through the pointer
  // at 0040:0067h after a reset; that is physical 400h + 67h = 467h, which the poke fills with
  // zeros. The out to port 64h asks for the reset.
  o = Run({"--monitor", script}, counting_program_);
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "peek 0FFFFE = FC\n");
  EXPECT_EQ(o.err,
            "fdu: the machine hangs: the resume pointer at 0040:0067h leads to 0000:0000, where "
            "the program placed no code; switching it off\n"
            "fdu: " + script + ":6: the machine hung here; the lines after it were not carried "
            "out\n");
  EXPECT_EQ(program_runs_, 0);
}

TEST_F(RunAppTest, ARunThatNeverWaitsAgainFailsAtTheVirtualTimeLimit) {
  std::string script = Write("s.keys", "key F1\n");
  // Spins without end and never exits, so only the virtual time limit can finish the run. The
  // limit is counted on the machine's clock, not the host's.
  machine::Program busy = [](platform::Platform& pc) {
    for (;;) pc.cpu().Spin(100000);
  };
  Outcome o = Run({"--headless", "--script", script, "--max-virtual", "2s"}, busy);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "fdu: " + script +
                       ": the run passed its virtual time limit of 2s; give a longer one with "
                       "--max-virtual\n");

  // A CMOS that could not be kept is said too, before the limit: the
  // machine is switched off where the limit found it, and its CMOS saved.
  std::string state = temp_.path() + "/ro";
  // Makes the state directory too, and puts a directory at the name the CMOS is written under, so
  // that saving fails.
  std::filesystem::create_directories(state + "/cmos.bin.tmp");
  machine::Program changes_cmos_then_busy = [](platform::Platform& pc) {
    pc.io().Out(0x70, 0x10);
    pc.io().Out(0x71, 0x44);
    for (;;) pc.cpu().Spin(100000);
  };
  o = Run({"--headless", "--script", script, "--state", state, "--max-virtual", "2s"},
          changes_cmos_then_busy);
  EXPECT_EQ(o.status, 2);
  // The order matters: the CMOS complaint comes while the machine is switched off, and the limit's
  // message is printed by RunApp only after the failure has reached it.
  EXPECT_TRUE(o.err.starts_with("fdu: the CMOS could not be kept (cannot create " + state))
      << o.err;
  EXPECT_TRUE(o.err.ends_with("\nfdu: " + script +
                              ": the run passed its virtual time limit of 2s; give a longer one "
                              "with --max-virtual\n"))
      << o.err;
  // Two newlines in all: one line for the CMOS and one for the limit, with nothing between them.
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;
}

TEST_F(RunAppTest, AStateDirectoryServesOneRunAtATime) {
  std::string state = temp_.path() + "/state";
  std::filesystem::create_directory(state);
  std::string script = Write("s.keys", "");
  Outcome inner;
  // The second run starts while the first is still inside its program, and the first holds the
  // lock on the directory until its command returns. The outcome is kept in a variable outside, to
  // be checked once both have ended.
  machine::Program nested = [&](platform::Platform& pc) {
    inner = Run({"--headless", "--script", script, "--state", state}, counting_program_);
    pc.dos().Exit(0);
  };
  Outcome outer = Run({"--headless", "--script", script, "--state", state}, nested);
  EXPECT_EQ(outer.status, 0);
  EXPECT_EQ(inner.status, 2);
  // Both runs live in this test's process, so the holder named in the message is our own process
  // id.
  EXPECT_EQ(inner.err, "fdu: state directory " + state + " in use by process " +
                           std::to_string(::getpid()) + "\n");
  // The inner run was refused before its machine started, so its program was never called.
  EXPECT_EQ(program_runs_, 0);
  // Free again once the first run has ended.
  EXPECT_EQ(Run({"--headless", "--script", script, "--state", state}, counting_program_).status, 3);
}

TEST_F(RunAppTest, AStateThatCannotBeWrittenIsSaidOnceAndFailsTheRun) {
  // A directory where the new file must go fails every write, even for root
  // (who would write into a read-only directory all the same).
  std::string state = temp_.path() + "/ro";
  std::filesystem::create_directories(state + "/cmos.bin.tmp");
  std::string script = Write("s.keys", "");
  machine::Program changes_cmos = [](platform::Platform& pc) {
    // Changes the CMOS twenty times and idles after each change, which gives a failing write many
    // chances to be reported; the count below allows just one line.
    for (int i = 0; i < 20; ++i) {
      pc.io().Out(0x70, 0x10);
      pc.io().In(0x71);
      pc.io().Out(0x71, static_cast<uint8_t>(i));
      pc.cpu().Idle();
    }
    pc.dos().Exit(0);
  };
  Outcome o = Run({"--headless", "--script", script, "--state", state}, changes_cmos);
  // The program itself exits with 0, so the 2 comes from the lost state alone.
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("fdu: the CMOS could not be kept (cannot create " + state), std::string::npos)
      << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST_F(RunAppTest, AHeadlessRunWithoutStateLeavesNothingBehind) {
  std::string tmp = temp_.path() + "/tmp";
  std::filesystem::create_directory(tmp);
  std::string script = Write("s.keys", "");
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, because the pointer that getenv returned may no longer be valid after
  // the variable changes.
  std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  Outcome o = Run({"--headless", "--script", script}, counting_program_);
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    // A variable that was not set must be removed again: setting it to an empty string would leave
    // a different environment for later tests.
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(o.status, 3);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// ---- machine monitor ----

TEST_F(RunAppTest, EachBadMonitorLineGivesOneLineAndStatusTwoBeforeAnythingRuns) {
  std::string state = temp_.path() + "/monitor-state";
  // The port, value, address and count cases are each one past the limit, such as 10000h against
  // FFFFh. In the advance case the h means hours, not hexadecimal, so it asks for a million hours
  // against a limit of 24.
  struct Case {
    std::string line;
    std::string problem;
  } cases[] = {
      {"frob 1",
       "unknown command \"frob\" (out, in, peek, poke, advance, cli, sti, irq, int, time)"},
      {"in 10000h", "port \"10000h\" is above FFFFh"},
      {"out 61h 100h", "value \"100h\" is above FFh"},
      {"peek 1000000h", "address \"1000000h\" is above FFFFFFh"},
      {"peek 0 257", "count \"257\" is above 256"},
      {"advance 5", "\"5\" is not a duration (e.g. 500ms, 12s, 2m, 1h)"},
      {"advance 1000000h", "an advance is at most 24h, not \"1000000h\""},
  };
  for (const Case& c : cases) {
    // The good line before it is not carried out: the state directory is
    // not even made.
    std::string script = Write("bad.mon", "in 61h\n" + c.line + "\n");
    Outcome o = Run({"--monitor", script, "--state", state}, counting_program_);
    EXPECT_EQ(o.status, 2) << c.line;
    // The bad line always follows one good line, hence the 2 in the position.
    EXPECT_EQ(o.err, "fdu: " + script + ":2: " + c.problem + "\n");
    EXPECT_EQ(o.out, "");
    // One path serves all the cases, so a directory made by any of them would be seen from then
    // on.
    EXPECT_FALSE(std::filesystem::exists(state));
  }
  // Not a monitor script at all: refused before anything is read.
  Outcome o = Run({"--monitor", "/dev/zero"}, counting_program_);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "fdu: /dev/zero: cannot read the monitor script: it is a device, not a regular "
                   "file\n");
  o = Run({"--monitor", temp_.path() + "/missing.mon"}, counting_program_);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "fdu: " + temp_.path() +
                       "/missing.mon: cannot read the monitor script: No such file or directory\n");
  EXPECT_EQ(program_runs_, 0);
}

TEST_F(RunAppTest, AMonitorRunPrintsToStandardOutputAndRunsNoProgram) {
  std::string script = Write("ok.mon", "peek 0FFFFEh\nint 21 AX=4C05\n");
  Outcome o = Run({"--monitor", script}, counting_program_);
  // The script ends with DOS function 4Ch, whose exit code is in AL: AX=4C05 gives status 5.
  EXPECT_EQ(o.status, 5);
  EXPECT_EQ(o.out, "peek 0FFFFE = FC\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(program_runs_, 0);
  // A line the machine cannot carry out names its line.
  script = Write("waits.mon", "time\nint 16\n");
  // This line parses, so the failure comes only while the script is carried out. The output of the
  // line before it is therefore kept, unlike with a script that is refused while being read.
  o = Run({"--monitor", script}, counting_program_);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "time = 0.000000s\n");
  EXPECT_EQ(o.err, "fdu: " + script +
                       ":2: the machine waits for input (a key or a front panel button), which a "
                       "monitor script does not give\n");
}

TEST_F(RunAppTest, AMonitorRunKeepsTheCmosInTheStateDirectory) {
  std::string state = temp_.path() + "/kept";
  std::string write = Write("write.mon", "out 70h 3Fh\nout 71h 5Ah\n");
  std::string read = Write("read.mon", "out 70h 3Fh\nin 71h\n");
  // The two runs share nothing but the directory. The first must have saved register 3Fh and
  // released its lock by the time it returns.
  EXPECT_EQ(Run({"--monitor", write, "--state", state}, counting_program_).status, 0);
  Outcome o = Run({"--monitor", read, "--state", state}, counting_program_);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "in 0071 = 5A\n");
  // Without --state each run starts from a new machine.
  o = Run({"--monitor", read}, counting_program_);
  EXPECT_EQ(o.out, "in 0071 = 00\n");
}

// ---- end machine monitor ----

// ---- profiles by name ----

// Sets an environment variable for the scope of one test, and puts it back.
class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so it must outlive this object; the tests pass string
  // literals. The old value is copied, since setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // Tells a variable that was unset from one that was empty. Two objects for the same name may be
  // nested: they are destroyed in reverse order, so the inner one puts back the outer one's value
  // first.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(RunAppTest, AProfileNamedIsTheUsersOwnThenTheShippedOneThenTheBuiltIn) {
  const std::string own = temp_.path() + "/data/fdu/profiles";
  std::filesystem::create_directories(own);
  // The user's own faulty-parity is a machine with another model byte.
  std::ofstream(own + "/faulty-parity.toml") << "# mine\nname = \"mine\"\nmodel = 0xF8\n";
  ScopedEnv data_home("XDG_DATA_HOME", temp_.path() + "/data");
  ScopedEnv data_dirs("XDG_DATA_DIRS", temp_.path() + "/none");
  // Returns the model byte at physical FFFFEh as the exit status, so the status shows which
  // profile built the machine. The values expected here, F8h, FEh and FCh, cannot be confused with
  // the 2 of a setup error.
  machine::Program model_byte = [](platform::Platform& pc) {
    pc.dos().Exit(pc.memory().ReadPhysical(0xFFFFE));
  };
  std::string script = Write("s.keys", "");
  struct Case {
    const char* profile;
    int model;
  } cases[] = {
      {"faulty-parity", 0xF8},  // the user's own shadows the shipped one
      {"wrong-model", 0xFE},    // shipped: this test runs from the build tree
      {"corvex-286", 0xFC},
  };
  for (const Case& c : cases) {
    Outcome o = Run({"--headless", "--script", script, "--profile", c.profile}, model_byte);
    EXPECT_EQ(o.status, c.model) << c.profile << ": " << o.err;
  }
  // With no profiles anywhere, the built-in machine still answers to its name.
  ScopedEnv nowhere("XDG_DATA_HOME", temp_.path() + "/none");
  Outcome o = Run({"--headless", "--script", script, "--profile", "corvex-286"}, model_byte);
  EXPECT_EQ(o.status, 0xFC) << o.err;
}

TEST_F(RunAppTest, AProfileNameFoundNowhereOrBadIsOneLineAndStatusTwo) {
  ScopedEnv data_home("XDG_DATA_HOME", temp_.path() + "/data");
  ScopedEnv data_dirs("XDG_DATA_DIRS", temp_.path() + "/system");
  std::string script = Write("s.keys", "");
  Outcome o =
      Run({"--headless", "--script", script, "--profile", "no-such-machine"}, counting_program_);
  EXPECT_EQ(o.status, 2);
  // The message lists the directories in the order they are searched: the user's, the system's,
  // then the one in the source tree.
  EXPECT_EQ(o.err, "fdu: no profile named \"no-such-machine\" in " + temp_.path() +
                       "/data/fdu/profiles, " + temp_.path() + "/system/fdu/profiles, " +
                       std::string(FDU_SOURCE_DIR) +
                       "/profiles (fdu --list-profiles lists them)\n");
  o = Run({"--headless", "--script", script, "--profile", "../profiles/wrong-model"},
          counting_program_);
  EXPECT_EQ(o.status, 2);  // a path, with its slash, and no such file
  // An empty name is not the same as no --profile: the latter would take the default machine and
  // end with the program's 3.
  o = Run({"--headless", "--script", script, "--profile", ""}, counting_program_);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(o.err.starts_with("fdu: --profile \"\": a profile name is")) << o.err;
  EXPECT_EQ(program_runs_, 0);
}

TEST_F(RunAppTest, ListsTheUsersOwnProfilesWithTheShippedOnes) {
  const std::string own = temp_.path() + "/data/fdu/profiles";
  std::filesystem::create_directories(own);
  std::ofstream(own + "/bench-7.toml") << "# The machine on bench 7.\n";
  // Has the name of a shipped profile but another description, which shows below which of the two
  // was listed.
  std::ofstream(own + "/no-ports.toml") << "# My no-ports.\n";
  ScopedEnv data_home("XDG_DATA_HOME", temp_.path() + "/data");
  ScopedEnv data_dirs("XDG_DATA_DIRS", temp_.path() + "/none");
  Outcome o = Run({"--list-profiles"}, counting_program_);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.out.starts_with("the default:\n  corvex-286 ")) << o.out;
  // Each line a profile: its name, then its description, aligned.
  std::map<std::string, std::string> lines;
  std::istringstream listing(o.out);
  std::vector<std::string> headings;
  // Lines indented by two spaces are profiles and the others are headings, so the sections fall
  // into one map while their titles are kept in order.
  for (std::string line; std::getline(listing, line);) {
    if (!line.starts_with("  ")) {
      headings.push_back(line);
      continue;
    }
    std::istringstream words(line);
    std::string name, rest;
    // Skipping the whitespace after the name drops the padding that aligns the column, so the rest
    // of the line is the description alone.
    words >> name >> std::ws;
    std::getline(words, rest);
    lines[name] = rest;
  }
  EXPECT_EQ(lines["no-ports"], "My no-ports.");  // shadows the shipped one
  // The 33 characters are exactly the length of the expected start, its trailing space included;
  // the rest of the shipped description may change freely.
  EXPECT_EQ(lines["wrong-model"].substr(0, 33), "A machine whose ROM BIOS carries ");
  EXPECT_EQ(lines["bench-7"], "The machine on bench 7.");
  EXPECT_EQ(headings.back(), "other:");
  EXPECT_TRUE(o.out.ends_with(" The machine on bench 7.\n")) << o.out;
  // Every shipped profile, and the user's one more.
  size_t shipped = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(FDU_SOURCE_DIR) + "/profiles")) {
    // The comparison adds 1 for a .toml file and 0 for any other entry.
    shipped += entry.path().extension() == ".toml";
  }
  // Only bench-7 adds a name. The user's no-ports takes the place of the shipped one, so it does
  // not raise the count.
  EXPECT_EQ(lines.size(), shipped + 1);
  EXPECT_EQ(program_runs_, 0);
}

// ---- end profiles by name ----

}  // namespace
}  // namespace app
