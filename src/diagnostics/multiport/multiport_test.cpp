/*
 * Tests the installed multiport boards in turn and keeps the results for the error display.
 * MultiportTest shows the cable screen, then hands each board to TestBoard, which runs the RAM,
 * wake-up and loop back stages until one fails. The stages leave their findings in the shared
 * state's Run counters and HostRamError; FailureSummary shows them and UpdateRecord folds them
 * into the board's lasting record, which ListMultiportErrors prints later. PrepareMultiportTest
 * has to come first, because it sets the mode the other functions read.
 */
#include "diagnostics/multiport/multiport_test.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "console/format.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/text.h"
#include "diagnostics/multiport/board_interface.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint32_t kAboutOneSecond = 0x000F4240;  // INT 15h AH=86h, CX:DX in µs
// 00h and FFh drive all data bits both ways; the other eight set one bit at a time, which shows
// bits that are stuck or joined.
constexpr uint8_t kConstantPatterns[] = {0x00, 0xFF, 0x01, 0x02, 0x04,
                                         0x08, 0x10, 0x20, 0x40, 0x80};

constexpr PlacedText kTitle = {1, 26, kPalFrame, " Multiport Adapter Board Test "};

// "Press Esc to return to the system test menu, " and what follows it.
std::string EscapeLine(std::string_view rest) {
  return At(3, 5) + Pal(kPalBody) + "Press " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) +
         " to return to the system test menu, " + std::string(rest);
}

// Built on the first call and kept, so the reference stays valid. It ends in the body palette,
// which the cable instructions printed after it take over.
const std::string& GoOnLine() {
  static const std::string kText =
      EscapeLine(Pal(kPalEmphasis) + "Enter" + Pal(kPalBody) + " to go on testing.  ");
  return kText;
}

const std::string& CableInstructions() {
  // In the palette the screen left set.
  static const std::string kText =
      At(6, 5) + "Please connect the cables for the multiport adapter loopback test." + At(7, 5) +
      "For test purposes, both ends of each cable should be connected to" + At(8, 5) +
      "the multiport card.  Connect four cables as follows:" + At(10, 9) +
      "First  cable:  Connect between ports 0 and 1." + At(12, 9) +
      "Second cable:  Connect between ports 2 and 3." + At(14, 9) +
      "Third  cable:  Connect between ports 4 and 5." + At(16, 9) +
      "Fourth cable:  Connect between ports 6 and 7.";
  return kText;
}

// Six hexadecimal digits, bank first.
std::string AddressText(const MultiportBoardEntry& board) {
  // Bank 0x0C with low word 0 gives 0C0000.
  return FormatHex(board.bank, 2) + FormatHex(board.low_word, 4);
}

uint32_t WindowBase(const MultiportBoardEntry& board) {
  // The bank is widened before the shift: bank 0xE0 gives 0xE00000.
  return (static_cast<uint32_t>(board.bank) << 16) | board.low_word;
}

// Continuous mode's look at the keyboard: Esc stops the test, anything else
// typed meanwhile is dropped. True when the test is to stop.
bool EscapeWaiting() {
  platform::Dos& dos = Pc().dos();
  // Keys typed before Esc are read and lost; those typed after it stay in the buffer.
  while (dos.InputStatus()) {
    if (dos.ReadCharRaw() == kEscape) {
      // The return value ends the loop over the boards; the flag outlasts it and tells the caller
      // why the test ended.
      AbortRequested() = kAbort;
      return true;
    }
  }
  return false;
}

void PauseAboutOneSecond() { Pc().bios().Wait(kAboutOneSecond); }

void DrawBoardFrame() {
  DrawFrame(kHeaderFrameHeight);
  PrintPlaced(kTitle);
}

void TestingLine(const std::string& address) {
  PrintPlaced({4, 5, kPalBody, "Testing board at address " + address + " . . ."});
}

// ---- the stages; each gives false when the board failed it ----

bool HostRamTest() {
  MultiportTestState& s = MultiportTestData();
  PrintPlaced({6, 5, kPalBody, "Running RAM test (host side)         "});
  SetCursor(8, 1);
  // Stand-by has no status to poll here, so a fixed delay gives the firmware time to act before
  // its memory is overwritten.
  SendBoardCommand(kBoardStandBy);
  BoardDelay();
  // Writes the whole shared RAM and reads it back into the host buffer. The buffer then holds what
  // the board returned, so the expected byte is worked out again from `pattern(index)`. A cell
  // with bit 3 stuck at 1 is reported as WROTE=00 READ=08.
  auto check = [&s](const BytePattern& pattern, std::string_view error) {
    FillHostBuffer(kBoardSharedRamSize, pattern);
    BoardMove(MoveDirection::kToBoard, kBoardSharedRam, kBoardSharedRamSize);
    BoardMove(MoveDirection::kFromBoard, kBoardSharedRam, kBoardSharedRamSize);
    // A mismatch does not end the test: all bad cells are listed for this pattern and the
    // remaining patterns still run.
    for (uint16_t index : HostBufferMismatches(kBoardSharedRamSize, pattern)) {
      s.HostRamError = true;
      PrintDosString(error);
      PrintDosString(", ADDRESS=" + FormatHex(kBoardSharedRam + index, 4) + " WROTE=" + FormatHex(pattern(index), 2) +
              " READ=" + FormatHex(HostBufferByte(index), 2) + "$");
    }
  };
  // Constants show data faults but not address faults, as all cells hold the same byte. The last
  // pattern repeats after 255 cells, so cells a power of two apart differ: index 0 holds 01h and
  // index 256 holds 02h. An address line that does nothing therefore gives a wrong byte.
  for (uint8_t constant : kConstantPatterns) {
    check([constant](uint16_t) { return constant; }, "\r\n-ERROR:  Processor side RAM data error$");
  }
  // 01h..FFh over and over: no two neighbouring cells alike, 00h left out.
  check([](uint16_t index) { return static_cast<uint8_t>(index % 255 + 1); },
        "\r\n-ERROR:  Processor side RAM address error$");
  if (s.HostRamError) return false;
  PrintDosString("\r\n---RAM TEST COMPLETED WITHOUT ERROR-----\r\n\r\n-HIT ANY KEY TO CONTINUE?$");
  return true;
}

void CountMessages(const std::vector<BoardMessage>& messages) {
  MultiportRunCounters& run = MultiportTestData().Run;
  for (const BoardMessage& m : messages) {
    // Ports 4 and 5 both give pair 2. The remainder keeps the index inside the array for a port
    // number past 7: 0x1A / 2 = 13, which gives 1.
    const size_t pair = (m.port / 2) % kPortPairs;
    switch (ClassifyMessage(m)) {
      case MessageClass::kCode0:
        ++run.Code0Messages;
        break;
      case MessageClass::kCode1:
        ++run.Code1Messages;
        break;
      case MessageClass::kChannel:
        ++run.ChannelErrors;
        // Only channel and handshake errors are charged to a pair; the other classes do not point
        // at a cable.
        ++run.PairErrors[pair];
        break;
      case MessageClass::kHandshake:
        ++run.HandshakeErrors;
        ++run.PairErrors[pair];
        break;
      case MessageClass::kUnrecognised:
        ++run.UnrecognisedMessages;
        break;
    }
  }
}

bool WakeUpTest() {
  MultiportRunCounters& run = MultiportTestData().Run;
  PrintPlaced({6, 5, kPalBody, "Running Wake Up test               "});
  // The trailing blanks cover what the RAM test wrote below.
  PrintText(At(7, 1) + "    RESETTING THE BOARD AND PERFORMING THE FOLLOWING TESTS:" + At(8, 1) +
            "    EPROM CHECKSUM           " + At(9, 1) +
            "    RAM TESTS (board side)                  " + At(10, 1) +
            "    INITIALIZE BOARD DEFAULTS" + At(11, 1) + std::string(45, ' '));
  // The reset has to end in sleep before the wake-up is sent. Each wait that runs out adds to its
  // own counter, which is how UpdateRecord learns of the failure.
  SendBoardCommand(kBoardReset);
  if (!WaitBoard(kBoardStatus, kBoardSleeping, kResetPolls)) {
    ++run.ResetTimeouts;
    PrintDosString("\r\n-ERROR:  Timed out waiting for RESET-Z80 command to complete$");
    return false;
  }
  PrintDosString("\r\n---BOARD IS NOW SLEEPING$");
  const std::vector<BoardMessage> messages = ReadBoardMessages();
  // A queue that is not empty after the reset fails the board whatever the messages say. They are
  // counted but not shown here.
  if (!messages.empty()) {
    CountMessages(messages);
    return false;
  }
  SendBoardCommand(kBoardWakeUp);
  if (!WaitBoard(kBoardStatus, kBoardAwake, kWakeUpPolls)) {
    ++run.WakeUpTimeouts;
    PrintDosString("\r\n-ERROR:  Timed out waiting for WAKE up comand to complete$");
    return false;
  }
  PrintDosString(
      "\r\n---BOARD IS NOW AWAKE\r\n---WAKE UP TEST COMPLETED WITHOUT ERROR-----\r\n\r\n"
      "-HIT ANY KEY TO CONTINUE?$");
  return true;
}

bool LoopBackTest(const std::string& address) {
  MultiportRunCounters& run = MultiportTestData().Run;
  DrawBoardFrame();
  TestingLine(address);
  PrintPlaced({6, 5, kPalBody, "Running Loop Back test             "});
  PrintText(At(7, 1) +
            "    PERFORMING THE FOLLOWING LOOP BACK TESTS (IT WILL TAKE A MOMENT):" + At(8, 1) +
            "    EXTENSIVE RAM TEST (board side)" + At(9, 1) + "    HANDSHAKE TESTS          " +
            At(10, 1) + "    CHANNEL TESTS (transmit/receive at different baud rates)");
  // Completion is reported in a cell of its own, not in the status cell the two earlier waits
  // poll.
  SendBoardCommand(kBoardLoopBack);
  if (!WaitBoard(kBoardLoopBackDone, kBoardLoopBackComplete, kLoopBackPolls)) {
    ++run.LoopBackTimeouts;
    PrintDosString("\r\n-ERROR:  Timed out waiting for LOOP BACK test to complete$");
    return false;
  }
  const std::vector<BoardMessage> messages = ReadBoardMessages();
  // Once the loop back test has completed, an empty queue is what makes the board pass.
  if (messages.empty()) {
    PrintPlaced({4, 5, kPalEmphasis, "PASSED - Multiport Adapter Board at Address " + address});
    return true;
  }
  PrintDosString("\r\n-ERROR HAPPENED, DISPLAY DETAIL MESSAGES ? (Y/N) $");
  PrintDosString("\r\n ( HIT <CTRL>-S TO STOP SCREEN ) $");
  // Any answer but Y or y skips the list; the messages are counted below either way.
  const uint8_t answer = Pc().dos().ReadCharEcho();
  if (answer == 'Y' || answer == 'y') {
    for (const BoardMessage& m : messages) PrintDosString(MessageDetailText(m));
    PrintDosString("\r\n\r\n     ---PRESS ANY KEY TO CONTINUE$");
    WaitKey();
  }
  CountMessages(messages);
  return false;
}

void FailureSummary(const std::string& address) {
  MultiportTestState& s = MultiportTestData();
  DrawBoardFrame();
  PrintText(GoOnLine());
  SetCursor(10, 1);
  for (int pair = 0; pair < kPortPairs; ++pair) {
    // Pairs without errors get no line, so a board that failed by a timeout or a RAM error adds
    // none.
    if (s.Run.PairErrors[pair] == 0) continue;
    std::string line = "        Transmit/receive error during port 0/1 loopback test\r\n$";
    // The digits are replaced in place: pair 2 turns 0/1 into 4/5. One digit is enough, because
    // the highest port is 7.
    const size_t digits = line.find("0/1");
    line[digits] = static_cast<char>('0' + 2 * pair);
    line[digits + 2] = static_cast<char>('0' + 2 * pair + 1);
    IndentLine();
    PrintDosString(line);
    s.CableNote = true;
  }
  if (s.CableNote) {
    PrintDosString("\r\n$");
    IndentLine();
    PrintDosString("Note:  Try swapping cables and run the test again.  (You may\r\n$");
    IndentLine();
    PrintDosString("have only cable problems.)$");
  }
  PrintPlaced(
      {4, 5, kPalEmphasis, "ERROR - Multiport Adapter Board at Address " + address + " Failed"});
  // Adds one for each failed board, however many errors it gave.
  ++ErrorCounters().MultiportErrors;
}

void UpdateRecord(MultiportBoardRecord& record) {
  const MultiportTestState& s = MultiportTestData();
  const MultiportRunCounters& r = s.Run;
  // PairErrors is left out because each of its errors is also in ChannelErrors or HandshakeErrors.
  const uint16_t counts[] = {r.ResetTimeouts,        r.WakeUpTimeouts, r.LoopBackTimeouts,
                             r.Code1Messages,        r.ChannelErrors,  r.HandshakeErrors,
                             r.UnrecognisedMessages, r.Code0Messages};
  // A board that failed only the host-side RAM test has none of the
  // firmware's counts, yet its run failed: it is counted all the same, so
  // the error display has a line for the error the run reported.
  const bool failed = s.HostRamError || std::any_of(std::begin(counts), std::end(counts),
                                                    [](uint16_t count) { return count != 0; });
  // Records count runs, not messages: twenty messages about ports 2 and 3 add one here and one to
  // PairRuns[1].
  if (failed) ++record.FailedRuns;
  for (int pair = 0; pair < kPortPairs; ++pair) {
    if (r.PairErrors[pair] != 0) ++record.PairRuns[pair];
  }
}

// One board, steps 3 to 8; true when the user asked to stop.
bool TestBoard(size_t index, bool last) {
  MultiportTestState& s = MultiportTestData();
  const MultiportBoardEntry& board = MultiportBoards().boards[index];
  const std::string address = AddressText(board);
  // The mode stored by the preparation, not a fresh look at the setting.
  const bool continuous = s.Mode == kContinuousTest;
  DrawBoardFrame();
  if (continuous) {
    PrintText(EscapeLine(Pal(kPalBody) + "after it is completed."));
  }
  // Cleared before the first stage, or the last board's errors would be charged to this one.
  s.Run = MultiportRunCounters{};
  s.HostRamError = false;
  TestingLine(address);
  // The stages name no board, so the selection has to come before them.
  SelectBoard(WindowBase(board));

  // The first failure skips the stages after it. The order is needed: the RAM test overwrites the
  // memory that holds the message queue, so the reset follows it, and the loop back test needs an
  // awake board.
  const bool passed = HostRamTest() && WakeUpTest() && LoopBackTest(address);
  // The summary and the record both read Run, which keeps its values until the next board starts.
  if (!passed) FailureSummary(address);
  UpdateRecord(s.Records[index]);

  // No key is waited for. Esc is looked at after the board is done, so a press during its stages
  // takes effect here.
  if (continuous) {
    PauseAboutOneSecond();
    return EscapeWaiting();
  }
  if (!last) {
    PrintPlaced({20, 5, kPalBody, "Press Enter to test the next multiport adapter board."});
  }
  PrintText(GoOnLine());
  return WaitForEnterOrEscape();
}

void NoBoardScreen() {
  ShowTestFooter();
  PrintPlaced(kTitle);
  PrintPlaced({4, 5, kPalEmphasis, "No functional multiport adapter boards are installed."});
  // The pause keeps the screen readable and spaces the passes, each of which counts one error.
  // Single mode shows the same screen, waits for a key and counts nothing.
  if (MultiportTestData().Mode == kContinuousTest) {
    PauseAboutOneSecond();
    ++ErrorCounters().MultiportErrors;
    // The result is not needed, as no boards remain to be skipped; the abort flag it sets carries
    // the Esc.
    EscapeWaiting();
    return;
  }
  WaitForEnterOrEscape();
}

std::string ListAddress(size_t index) { return AddressText(MultiportBoards().boards[index]); }

}  // namespace

MultiportTestState& MultiportTestData() { return CurrentRecords().Record<MultiportTestState>(); }

void PrepareMultiportTest() {
  MultiportTestState& s = MultiportTestData();
  // Stored before the early return, because NoBoardScreen reads it when the count is zero.
  s.Mode = TestMode();
  if (MultiportBoardCount() == 0) return;
  // Not reached without a board, and the error list does not read the records in that case.
  s.Records = {};
  // In single mode MultiportTest shows the cable screen itself, so none is needed here.
  if (s.Mode != kContinuousTest) return;
  DrawFrame(kTestFrameHeight);
  PrintPlaced(kTitle);
  PrintText(GoOnLine());
  PrintText(CableInstructions());
  Pc().dos().WriteChar(kBell);
  WaitForEnterOrEscape();
}

void MultiportTest() {
  MultiportTestState& s = MultiportTestData();
  ClearScreen();
  // Records has room for kMaxMultiportBoards, so a larger count is cut to keep the index inside
  // it.
  const size_t boards = std::min<size_t>(MultiportBoardCount(), kMaxMultiportBoards);
  if (boards == 0) {
    NoBoardScreen();
    return;
  }
  DrawBoardFrame();
  PrintText(GoOnLine());
  PrintText(CableInstructions());
  if (WaitForEnterOrEscape()) return;
  s.CableNote = false;
  for (size_t i = 0; i < boards; ++i) {
    // The second argument marks the last board, which gets no prompt for a next one: with two
    // boards it is true at i = 1.
    if (TestBoard(i, i + 1 == boards)) return;
  }
}

void ListMultiportErrors() {
  const MultiportTestState& s = MultiportTestData();
  const size_t boards = std::min<size_t>(MultiportBoardCount(), kMaxMultiportBoards);
  if (boards == 0) {
    // A part found missing: no count, and no place among the page's lines.
    ListErrorNote("            Multiport adapter card is not installed\r\n");
    return;
  }
  for (size_t i = 0; i < boards; ++i) {
    const MultiportBoardRecord& record = s.Records[i];
    // The bracket is left open so that each line can close it or add its ports first, as in ";
    // Port=2/3)".
    const std::string board = "            Multiport Adapter Board Test (Address=" + ListAddress(i);
    // Zero counts are passed on as well. A failed run may appear twice, once for the board and
    // once for each pair with errors.
    ListErrorCount(record.FailedRuns, board + ")\r\n");
    for (int pair = 0; pair < kPortPairs; ++pair) {
      ListErrorCount(record.PairRuns[pair], board + "; Port=" + std::to_string(2 * pair) + "/" +
                                                std::to_string(2 * pair + 1) + ")\r\n");
    }
  }
}

void RegisterMultiportTest() {
  RegisterComponentTest(kMultiportTestEntry,
                        {PrepareMultiportTest, MultiportTest, ListMultiportErrors, false});
}

}  // namespace fdu
