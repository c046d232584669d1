#include "diagnostics/memory/expansion_memory_test.h"

#include <array>
#include <string>

#include "console/console_state.h"
#include "console/format.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/startup_facts.h"
#include "console/text.h"
#include "diagnostics/memory/expansion_dialogue.h"
#include "diagnostics/memory/expansion_patterns.h"
#include "diagnostics/memory/expansion_state.h"
#include "diagnostics/memory/protected_mode_move.h"
#include "systest/error_display.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint8_t kProgressFrameHeight = 14;
constexpr uint8_t kHistoryFrameHeight = 19;
constexpr uint8_t kProgressAttribute = 0x70;
constexpr uint8_t kProgressTop = 18;  // rows 18-25 hold the progress lines
constexpr uint8_t kProgressBottom = 25;
constexpr uint8_t kProgressClearLines = 9;
constexpr uint8_t kHistoryMark = 0xBA;  // the double vertical line, on the frame's left border

std::string FirstLine() {
  return At(3, 5) + Pal(kPalBody) + "Press " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) +
         " to return to the system test menu or " + Pal(kPalEmphasis) + "Enter" + Pal(kPalBody) +
         " to go on testing";
}
// The first line's width: a shorter line put in its place blanks the rest.
constexpr size_t kFirstLineWidth = 70;

// Pads or cuts the text to 70 columns. The line it covers has 69 visible characters, so none of
// them shows through; a text over 70 would lose its end.
void ReplaceFirstLine(std::string text) {
  text.resize(kFirstLineWidth, ' ');
  PrintPlaced({3, 5, kPalBody, text});
}

uint8_t ReadKeyCharacter() { return Pc().keyboard().ReadKey().character; }

// Step 4's header; the progress lines follow below it.
void StartIteration(ExpansionMemoryState& s) {
  SetCursor(kProgressTop, 1);
  // The video call counts rows and columns from 0, hence the - 1: rows 18-25 are passed as 17-24,
  // columns 1-80 as 0-79.
  Pc().video().ScrollDown(kProgressClearLines, kProgressAttribute, kProgressTop - 1, 0,
                          kProgressBottom - 1, kScreenColumns - 1);
  std::array<uint8_t, 5> count{};
  FormatDecimalField(s.IterationCount, count, count.size() - 1);
  PrintPlaced({17, 1, kPalBody,
               "***************** Iteration " + std::string(count.begin(), count.end()) +
                   " *******************"});
  // Raised after printing, so the first header shows the 1 that ExpansionMemoryTest has set.
  ++s.IterationCount;
}

// One iteration after another until a key; false when one ended in errors.
bool RunIterations(ExpansionMemoryState& s) {
  platform::Keyboard& keyboard = Pc().keyboard();
  for (;;) {
    platform::KeyStroke waiting;
    // Keys are looked at between iterations, so one pressed during an iteration waits for its end.
    // ReadKey then takes the stroke out of the buffer; left there, it would answer FinalPrompt,
    // and an Esc would abort the testing.
    if (keyboard.KeyAvailable(&waiting)) {
      keyboard.ReadKey();
      return true;
    }
    StartIteration(s);
    if (s.options.RunMarching) {
      MarchingDataTest();
      if (s.ErrorsThisPass) return false;
    }
    if (s.options.RunIncrementing) {
      IncrementingPatternTest();
      if (s.ErrorsThisPass) return false;
    }
    // Needs no option of its own: with no pattern chosen the list starts with the sentinel and the
    // call returns at once.
    FixedPatternTest();
    if (s.ErrorsThisPass) return false;
  }
}

void OfferHistory() {
  PrintPlaced({24, 1, kPalBody, "Error happened, press <SPACE> to display error history"});
  // The pass's log with its error line is gone once the history is shown.
  Pc().run_log().ResultsShown();
  if (ReadKeyCharacter() == kSpace) ShowExpansionErrorHistory();
}

void FinalPrompt() {
  PrintText(At(24, 1) + Pal(kPalBody) + "Press " + Pal(kPalEmphasis) + "Enter" + Pal(kPalBody) +
            " to go on to the next test, " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) +
            " to abort testing");
  if (ReadKeyCharacter() == kEscape) AbortRequested() = kAbort;
}

}  // namespace

// Clears the count, which ExpansionMemoryTest itself leaves alone, so runs without a reset between
// them add up their errors.
void ResetExpansionMemoryTest() {
  ExpansionMemoryState& s = ExpansionData();
  s.ExpansionErrorCount = 0;
  s.write_window.reset();
  s.read_window.reset();
  if (const std::optional<uint16_t> buffer = Facts().ExpansionTestBuffer) {
    s.write_window = *buffer;
    // One segment on is 16 bytes, while a window holds 64 KB: a full bank read back overwrites all
    // but the first 16 bytes of the write window.
    s.read_window = static_cast<uint16_t>(*buffer + 1);
  }
  s.history_position = 0;
}

void ExpansionMemoryTest() {
  ExpansionMemoryState& s = ExpansionData();
  Pc().cpu().EnableInterrupts();
  DrawExpansionFrame(kProgressFrameHeight);
  PrintText(FirstLine());
  if (ReadKeyCharacter() == kEscape) {
    AbortRequested() = kAbort;
  } else {
    if (!s.write_window) {
      // Without the block start-up reserved the windows would lie on memory
      // the program does not own.
      ReplaceFirstLine("Not enough memory to run expansion memory test !");
    } else if (Pc().bios().ExtendedMemoryKb() == 0) {
      ReplaceFirstLine("No expansion memory could be tested.");
    } else {
      RunExpansionDialogue();
      BuildPatternList();
      s.IterationCount = 1;
      s.ErrorsThisPass = false;
      PrepareBlockMoves();
      if (!RunIterations(s)) OfferHistory();
    }
    FinalPrompt();
  }
  ErrorCounters().ExpansionMemoryErrors = s.ExpansionErrorCount;
}

void ShowExpansionErrorHistory() {
  DrawExpansionFrame(kHistoryFrameHeight);
  PrintPlaced({3, 5, kPalBody, " Error history table (only display the first 16 errors)"});
  Teleprint("\r\n");
  const size_t entries = HistoryEntryCount();
  for (size_t i = 0; i < entries; ++i) {
    const ExpansionError e = HistoryEntry(i);
    Teleprint("\r\n");
    // Bank and offset side by side make the six-digit address: bank 1Fh, offset 1234h prints as
    // 1F1234.
    Teleprint(std::string(1, static_cast<char>(kHistoryMark)) + "    Error Address: " +
              FormatHex(e.bank, 2) + FormatHex(e.offset, 4) + ".    Expected: " +
              FormatHex(e.expected, 4) + "     Read: " + FormatHex(e.read, 4));
  }
}

void ListExpansionMemoryErrors() {
  const ExpansionMemoryState& s = ExpansionData();
  if (s.ExpansionErrorCount == 0) return;
  std::string line = "            Expansion Memory Test (Segment Address = 100000)";
  // The bank of the first entry kept, also when this pass recorded none (the
  // errors were an earlier pass's, or the count had stopped at FFFFh).
  line.replace(line.find("100000"), 2, FormatHex(FirstEntryBank(), 2));
  ListErrorCount(s.ExpansionErrorCount, line + "\r\n");
}

void RegisterExpansionMemoryTest() {
  RegisterComponentTest(kExpansionMemoryTestEntry,
                        {ResetExpansionMemoryTest, ExpansionMemoryTest, ListExpansionMemoryErrors,
                         false});
}

}  // namespace fdu
