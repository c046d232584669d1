/*
 * Runs the whole program on simulated machines, with scripted keys in place of a user, and checks
 * what it leaves on the screen, in its state and in memory. A profile sets the memory size and the
 * faults, and a script leads through the menus and the dialogue and may take named snapshots. The
 * scripts depend on the exact order of the questions, because a question more or less would shift
 * the keys that follow. State is read through a LookAt on the finished run.
 */
#include "diagnostics/memory/expansion_memory_test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/startup.h"
#include "diagnostics/memory/expansion_state.h"
#include "program/program.h"
#include "systest/test_contract.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::LookAt;
using test_support::RunOnProfile;

// The expansion memory test on, F5, Enter on its first screen.
constexpr std::string_view kEnterTest =
    "key F2\nkey Y\nkey Down\nkey Down\nkey Right\nkey Space\nkey F5\nkey Enter\n";

// Answers after the size: processor, width, the five pattern questions
// (marching, incrementing, 00/FF, 55/AA, own), parity, all correct.
std::string Answers(char cpu, char width, std::string_view patterns, char parity) {
  // The size must be answered before these keys. `patterns` needs five letters, the last of them
  // N, because a Y there would ask for four hex digits that are not supplied. '2', '2', "NYNNN",
  // 'N' gives the keys 2, 2, N, Y, N, N, N, N and a closing Y.
  std::string s = std::string("key ") + cpu + "\nkey " + width + "\n";
  for (char p : patterns) s += std::string("key ") + p + "\n";
  return s + "key " + parity + "\nkey Y\n";
}

TEST(ExpansionDialogueTest, EveryQuestionTakesOnlyItsKeysAndNStartsAgain) {
  const std::string script =
      std::string(kEnterTest) +
      // Size: a stray key is echoed and erased; N offers 0, then 64.
      "key X\nkey N\nkey N\nsnap size\nkey Y\n"
      // 4 is no processor; 3 is no width for an 80286; Enter is no answer.
      "key 4\nkey 2\nkey 3\nkey 1\nkey Enter\nkey n\nkey n\nkey n\nkey n\nkey y\n"
      "text \"aG1f2\"\nkey N\nsnap asked\nkey N\nsnap again\n"
      // The second time through: the BIOS size again, and a 32-bit choice.
      "key Y\nkey 3\nkey 3\nkey N\nkey N\nkey N\nkey N\nkey N\nkey Y\nkey Y\n"
      "wait 1s\nnow key Space\nsnap closing\nkey Enter\n";
  const test_support::RunResult run = RunOnProfile("", script);
  const test_support::Snapshot& size = run.Snap("size");
  // The n is the echo of the second N. The redrawn line ends just before the answer's column, 66,
  // so the old answer stays until the next key.
  EXPECT_EQ(size.Text(3, 5, 63), "Expansion memory size is    64K byte. Is this correct (Y/N)? n ");
  EXPECT_EQ(size.Text(3, 68, 3), "   ");  // X was erased
  const test_support::Snapshot& asked = run.Snap("asked");
  EXPECT_EQ(asked.Text(3, 66, 2), "y ");
  EXPECT_EQ(asked.Text(4, 5, 50), "What type of CPU is running (2:80286, 3:80386)? 2 ");
  // The question fills columns 5 to 78 and its answer falls on 79, the last column inside the
  // frame. The refused 3 stood there first, and neither echo touches the border.
  EXPECT_EQ(asked.Text(5, 78, 3), " 1║");
  EXPECT_EQ(asked.Text(7, 6, 36), "Run marching data pattern (Y/N)? n  ");
  EXPECT_EQ(asked.Text(11, 6, 44), "Do you want to input test pattern (Y/N)? y  ");
  // The G was echoed and blanked without moving the cursor, so the accepted digits stand together.
  EXPECT_EQ(asked.Text(12, 7, 34), "Enter 4 digits of hex data: a1f2  ");
  EXPECT_EQ(asked.Text(13, 5, 37), "Run test with parity check (Y/N)? n  ");
  const test_support::Snapshot& again = run.Snap("again");
  EXPECT_EQ(again.Text(3, 5, 63), "Expansion memory size is  1024K byte. Is this correct (Y/N)?   ");
  // The new pass drew the frame afresh, which removed the first round's answers from the rows
  // below the size.
  EXPECT_EQ(again.Text(4, 5, 20), std::string(20, ' '));
  const test_support::Snapshot& closing = run.Snap("closing");
  EXPECT_EQ(closing.Text(14, 5, 65),
            "Infinite loop tests can be stop after current iteration completed");
  EXPECT_EQ(closing.Text(15, 5, 22), " by pressing SPACE bar");
  const LookAt look(run);
  const ExpansionTestOptions& o = ExpansionData().options;
  EXPECT_EQ(o.TestSizeKb, 1024);
  // Processor and width are compared as characters, as the dialogue stores them.
  EXPECT_EQ(o.CpuType, '3');
  EXPECT_EQ(o.TransferWidth, '3');
  EXPECT_FALSE(o.RunMarching || o.RunIncrementing || o.RunZeroOnes || o.RunFiveA);
  EXPECT_FALSE(o.RunUserPattern);
  EXPECT_TRUE(o.ParityCheck);
  // The first time through the own pattern was taken in any case of digit.
  EXPECT_EQ(o.UserPattern, 0xA1F2);
}

// Results copied out while the LookAt exists, so that a test can compare them after Look has
// returned.
struct MemoryRun {
  uint16_t errors = 0;
  size_t entries = 0;
  std::optional<ExpansionError> first;
  uint8_t port61 = 0;
};

MemoryRun Look(const test_support::RunResult& run) {
  const LookAt look(run);
  MemoryRun r;
  r.errors = ErrorCounters().ExpansionMemoryErrors;
  r.entries = HistoryEntryCount();
  // An empty history leaves `first` unset, which is what the fault-free cases compare with
  // std::nullopt.
  if (r.entries > 0) r.first = HistoryEntry(0);
  return r;
}

TEST(ExpansionMemoryTestRun, FaultsAndWidthsEndInTheirFirstErrors) {
  struct Case {
    const char* what;
    std::string profile;
    std::string answers;
    uint16_t errors;
    std::optional<ExpansionError> first;
    const char* line;  // a progress line the iteration leaves
  };
  // The faulty range, 120000h to 12FFFFh, is exactly bank 12h.
  const std::string parity = "[[faults.memory]]\nkind = \"parity\"\naddress = 0x120000\nsize = 0x10000\n";
  // A failed move is recorded with its result in the high byte of the read value and offset 0. In
  // the watched parity bank that gives 0100h, with 0002h expected because 12h is the third bank.
  // The 32-bit copy gives 0200h at the first marching value, 0001h. Its 93 errors are three for
  // each of 31 values: the failed write, the failed read and the word that never arrived.
  const Case cases[] = {
      {"good memory, 8-bit", "", Answers('2', '1', "NYYYN", 'Y'), 0, std::nullopt,
       "Finished................. incrementing pattern."},
      {"good memory, 16-bit", "", Answers('2', '2', "YYYYN", 'Y'), 0, std::nullopt,
       "Finished................. incrementing pattern."},
      {"parity bank watched", parity, Answers('2', '2', "YYYYN", 'Y'), 1,
       ExpansionError{0x12, 0, 0x0100, 0x0002}, nullptr},
      {"parity bank not watched", parity, Answers('2', '2', "YYYYN", 'N'), 0, std::nullopt,
       "Finished................. incrementing pattern."},
      {"32-bit copy on an 80286", "", Answers('3', '3', "YNNNN", 'N'), 93,
       ExpansionError{0x10, 0, 0x0200, 0x0001}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same keys suit both outcomes. Without errors Space ends the iterations; after an error
    // it answers the offer of the history. Enter then answers the final prompt in either case.
    const std::string script = std::string(kEnterTest) + "key Y\n" + c.answers +
                               "wait 3s\nnow key Space\nsnap done\nkey Enter\n";
    uint8_t port61 = 0;
    const test_support::RunResult run =
        RunOnProfile(c.profile, script, test_support::WholeProgram, false,
                     [&](platform::Platform& pc) { port61 = pc.io().In(0x61); });
    const MemoryRun r = Look(run);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.first, c.first);
    // The checks a move found are cleared whether they count or not.
    EXPECT_EQ(port61 & 0xC0, 0);
    if (c.line != nullptr) {
      EXPECT_TRUE(run.Snap("done").Contains(c.line));
    }
  }
}

TEST(ExpansionMemoryTestRun, TestsTheBanksOfTheSizeAndNoMore) {
  struct Case {
    const char* what;
    std::string profile;
    std::string size_keys;
    uint32_t last_written, first_untouched;
  };
  // Only whole banks count: 1024 KB makes 16 banks, 10h to 1Fh, while 1000 KB makes 15 and ends at
  // 1Eh. In the last case N changes the offered size to 0 before Y accepts it.
  const Case cases[] = {
      {"1024 KB", "", "key Y\n", 0x1F0000, 0x200000},
      {"1000 KB", "[memory]\nextended_kb = 1000\n", "key Y\n", 0x1E0000, 0x1F0000},
      {"0 KB still tests bank 10h", "", "key N\nkey Y\n", 0x100000, 0x110000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string(kEnterTest) + c.size_keys +
                               Answers('2', '2', "NNNYN", 'N') +
                               "wait 1s\nnow key Space\nkey Enter\n";
    uint16_t last = 0, untouched = 0;
    const test_support::RunResult run =
        RunOnProfile(c.profile, script, test_support::WholeProgram, false,
                     [&](platform::Platform& pc) {
                       // Gate A20 is off again: the span sees the memory above 1 MB.
                       auto word = [&](uint32_t at) -> uint16_t {
                         // The last word of the bank is looked at, for example 1FFFFEh, which
                         // shows that the move reached the bank's end. An address without RAM
                         // behind it gives an empty span and counts as 0.
                         std::span<uint8_t> w = pc.memory().RamSpan(at + 0xFFFE, 2);
                         return w.empty() ? 0 : static_cast<uint16_t>(w[0] | (w[1] << 8));
                       };
                       last = word(c.last_written);
                       untouched = word(c.first_untouched);
                     });
    EXPECT_EQ(Look(run).errors, 0);
    // A key is noticed only between iterations, so the memory holds the last pattern of a
    // completed one, AAAAh.
    EXPECT_EQ(last, 0xAAAA);
    EXPECT_EQ(untouched, 0x0000);
  }
}

TEST(ExpansionMemoryTestRun, RefusesWithoutTheBufferOrTheMemory) {
  struct Case {
    const char* profile;
    const char* text;
  };
  // The first profile has the buffer but no extended memory; the second lacks the conventional
  // memory for the buffer.
  for (const Case& c : {Case{"[memory]\nextended_kb = 0\n", "No expansion memory could be tested."},
                        Case{"[memory]\nbase_kb = 128\n",
                             "Not enough memory to run expansion memory test !"}}) {
    SCOPED_TRACE(c.profile);
    const test_support::RunResult run =
        RunOnProfile(c.profile, std::string(kEnterTest) + "snap refused\nkey Esc\n");
    const test_support::Snapshot& s = run.Snap("refused");
    const std::string text = c.text;
    // All 70 columns are compared, so that remains of the longer prompt this text replaced would
    // be noticed.
    EXPECT_EQ(s.Text(3, 5, 70), text + std::string(70 - text.size(), ' '));
    EXPECT_EQ(s.Text(24, 1, 59), "Press Enter to go on to the next test, Esc to abort testing");
    const LookAt look(run);
    EXPECT_EQ(ErrorCounters().ExpansionMemoryErrors, 0);
    EXPECT_EQ(AbortRequested(), kNoAbort);  // the sequencer has taken the request
  }
}

TEST(ExpansionMemoryTestRun, ContinuousTestingAddsUpTheCountAndKeepsThisPassesHistory) {
  // The stuck bit lies in bank 1Fh at offset 1234h.
  const std::string stuck =
      "[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x1F1234\nbit = 0\nstuck_at = 0\n";
  // Enter passes the first screen, Y accepts the size, and the final Enter declines the history
  // offered after the error.
  const std::string pass = "key Enter\nkey Y\n" + Answers('2', '2', "NYNNN", 'N') +
                           "key Enter\n";  // not Space: no history
  const std::string script = "key F2\nkey Y\nkey Down\nkey Down\nkey Right\nkey Space\n"
                             "key F5\n" + pass + "key Enter\n" + pass + "key Esc\n";
  // The mode is set after the program is composed and before it starts, so the test comes round
  // again after its final prompt.
  auto continuous = [] {
    ComposeProgram();
    TestMode() = kContinuousTest;
    Startup();
  };
  const test_support::RunResult run = RunOnProfile(stuck, script, continuous);
  const MemoryRun r = Look(run);
  // The count runs on over both passes, while each dialogue empties the history, which leaves one
  // entry.
  EXPECT_EQ(r.errors, 2);
  EXPECT_EQ(r.entries, 1u);
  // Offset 1234h is word 91Ah, and bank 1Fh is number 0Fh counted from 10h, so 91Ah + 0Fh = 0929h
  // was written. Bit 0 stuck at 0 turns it into 0928h.
  EXPECT_EQ(r.first, (ExpansionError{0x1F, 0x1234, 0x0928, 0x0929}));
}

TEST(ExpansionMemoryTestRun, TheErrorLineNamesTheFirstKeptEntryWhenThisPassRecordedNone) {
  // The first pass tests 1 MB and finds the stuck bit in bank 1Fh; the
  // second tests only bank 10h and finds nothing, its history empty.
  const std::string stuck =
      "[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x1F1234\nbit = 0\nstuck_at = 0\n";
  const std::string answers = Answers('2', '2', "NYNNN", 'N');
  // In the second pass N and Y choose size 0, which leaves bank 10h alone to be tested. No error
  // ends that pass, so Space has to.
  const std::string script = "key F2\nkey Y\nkey Down\nkey Down\nkey Right\nkey Space\n"
                             "key F5\n"
                             "key Enter\nkey Y\n" + answers + "key Enter\nkey Enter\n"
                             "key Enter\nkey N\nkey Y\n" + answers +
                             "wait 1s\nnow key Space\nkey Esc\n"
                             "key Y\nsnap errors\nkey Esc\n";
  auto continuous = [] {
    ComposeProgram();
    TestMode() = kContinuousTest;
    Startup();
  };
  const test_support::RunResult run = RunOnProfile(stuck, script, continuous);
  // The count of 1 comes from the first pass. The bank's two digits replace the first two of
  // 100000, making 1F0000.
  EXPECT_EQ(run.Snap("errors").Text(6, 5, 66),
            "    1             Expansion Memory Test (Segment Address = 1F0000)");
  const MemoryRun r = Look(run);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.entries, 0u);
}

}  // namespace
}  // namespace fdu
