/*
 * Asks the expansion memory test's questions and stores the answers in the state that the pattern
 * tests read later. Each question is printed at a fixed place, and Answer then waits for a key its
 * predicate accepts. AskAll runs through the questions once, and the dialogue repeats it until the
 * last answer is Y, so a restart asks everything anew. The size must be settled before the banks
 * are walked, since LastBank is derived from it here.
 */
#include "diagnostics/memory/expansion_dialogue.h"

#include <array>
#include <string>

#include "console/console_state.h"
#include "console/format.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "diagnostics/memory/expansion_state.h"

namespace fdu {

namespace {

constexpr uint8_t kDialogueFrameHeight = 14;
constexpr int kUserPatternDigits = 4;

// The key as the dialogue echoes it: Enter, and anything without a glyph of
// its own that the printer would take as a code, as a blank.
uint8_t EchoOf(uint8_t character) {
  if (character == kEnter || character < 0x20 || character == kCursorCode ||
      character == kPaletteCode) {
    return kSpace;
  }
  return character;
}

// Leaves the cursor where it is. Answer relies on this, writing an echo and then a blank over the
// same cell.
void PutAtCursor(uint8_t character) {
  Pc().video().WriteCharAttr(character, PaletteAttribute(kPalBody), 1);
}

// Reads keys until `accept` takes one. Each key is echoed; one not taken is
// erased again and the question waits on.
template <typename Accept>
uint8_t Answer(Accept accept) {
  platform::Video& video = Pc().video();
  for (;;) {
    const uint8_t character = Pc().keyboard().ReadKey().character;
    const platform::CursorInfo at = video.ReadCursor();
    PutAtCursor(EchoOf(character));
    if (accept(character)) {
      // The cursor is moved on by hand, and only for an accepted key. This is what puts the four
      // hex digits side by side, in columns 35 to 38.
      video.SetCursorPosition(at.row, static_cast<uint8_t>(at.column + 1));
      return character;
    }
    // The backspace over it: the blank, and the cursor where it was.
    PutAtCursor(kSpace);
  }
}

bool IsYes(uint8_t character) { return character == 'Y' || character == 'y'; }

bool AskYesNo(uint8_t row, uint8_t column, std::string_view question) {
  PrintPlaced({row, column, kPalBody, question});
  return IsYes(Answer(IsYesNo));
}

std::string SizeLine(uint16_t size_kb) {
  std::array<uint8_t, 5> field{};
  // The fixed width of five positions keeps every size line equally long, so "    0" fully covers
  // a "1024" shown before it.
  FormatDecimalField(size_kb, field, field.size() - 1);
  return "Expansion memory size is " + std::string(field.begin(), field.end()) +
         "K byte. Is this correct (Y/N)? ";
}

uint16_t AskSize() {
  uint16_t size = Pc().bios().ExtendedMemoryKb();
  bool first = true;
  for (;;) {
    PrintPlaced({3, 5, kPalBody, SizeLine(size)});
    if (IsYes(Answer(IsYesNo))) return size;
    // With 1024 reported by the BIOS, successive N answers offer 0, 64, 128 and so on.
    size = NextOfferedSize(size, first);
    first = false;
  }
}

uint16_t AskUserPattern() {
  PrintPlaced({12, 7, kPalBody, "Enter 4 digits of hex data: "});
  uint16_t value = 0;
  for (int digit = 0; digit < kUserPatternDigits; ++digit) {
    // The first digit typed ends up highest: a, 1, f, 2 build A, A1, A1F, A1F2.
    value = static_cast<uint16_t>((value << 4) | HexValue(Answer(IsHexDigit)));
  }
  return value;
}

// One pass of the questions; true when the user says they are right.
bool AskAll(ExpansionMemoryState& s) {
  EmptyErrorHistory();
  DrawExpansionFrame(kDialogueFrameHeight);
  RestoreCursorShape();
  ExpansionTestOptions& o = s.options;
  o.TestSizeKb = AskSize();
  s.LastBank = LastBankFor(o.TestSizeKb);
  PrintPlaced({4, 5, kPalBody, "What type of CPU is running (2:80286, 3:80386)? "});
  // The option keeps the key's character, '2' or '3', not the number.
  o.CpuType = Answer([](uint8_t c) { return IsDigitIn(c, '2', '3'); });
  PrintPlaced({5, 5, kPalBody,
               "Run what length of test pattern (1:8 bit, 2:16 bit, 3:32 bit <386 only>)? "});
  const uint8_t cpu = o.CpuType;
  // The processor's character doubles as the highest width allowed, so '2' admits 1 and 2 and '3'
  // admits 3 as well. The processor answer is not checked against the machine.
  o.TransferWidth = Answer([cpu](uint8_t c) { return IsDigitIn(c, '1', cpu); });
  PrintPlaced({6, 5, kPalBody, "Write/Read and Compare data pattern: "});
  o.RunMarching = AskYesNo(7, 6, "Run marching data pattern (Y/N)? ");
  o.RunIncrementing = AskYesNo(8, 6, "Run incrementing data pattern (Y/N)? ");
  o.RunZeroOnes = AskYesNo(9, 6, "Run test pattern 00/FF (Y/N)? ");
  o.RunFiveA = AskYesNo(10, 6, "Run test pattern 55/AA (Y/N)? ");
  o.RunUserPattern = AskYesNo(11, 6, "Do you want to input test pattern (Y/N)? ");
  // After an N, a pattern typed in an earlier pass stays in UserPattern, so RunUserPattern must be
  // consulted first.
  if (o.RunUserPattern) o.UserPattern = AskUserPattern();
  o.ParityCheck = AskYesNo(13, 5, "Run test with parity check (Y/N)? ");
  return AskYesNo(14, 5, "Is the above information all correct (Y/N)? ");
}

}  // namespace

uint16_t NextOfferedSize(uint16_t shown, bool first) {
  if (first) return 0;
  // 15168 is followed by 15232, the last size offered; 15296 exceeds the limit and gives 0.
  const unsigned next = unsigned{shown} + kBankKb;
  return next > kMaxTestSizeKb ? 0 : static_cast<uint16_t>(next);
}

bool IsYesNo(uint8_t c) { return c == 'Y' || c == 'y' || c == 'N' || c == 'n'; }

bool IsDigitIn(uint8_t c, uint8_t lowest, uint8_t highest) { return c >= lowest && c <= highest; }

bool IsHexDigit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Expects a character that IsHexDigit accepts: whatever is neither a digit nor a small letter is
// taken as a capital, so 'F' gives 15.
uint8_t HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return static_cast<uint8_t>(c - 'A' + 10);
}

void DrawExpansionFrame(uint8_t height) {
  DrawFrame(height);
  PrintPlaced({1, 28, kPalFrame, " Expansion Memory Test "});
  Console().PaletteIndex = kPalBody;
}

void RunExpansionDialogue() {
  ExpansionMemoryState& s = ExpansionData();
  while (!AskAll(s)) {
  }
  // Takes the place of the last question; its 65 characters cover that question's 44 and the
  // answer.
  PrintPlaced({14, 5, kPalBody, "Infinite loop tests can be stop after current iteration completed"});
  PrintPlaced({15, 5, kPalBody, " by pressing SPACE bar"});
  PrintText("\r\n");
}

}  // namespace fdu
