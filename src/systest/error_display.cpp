/*
 * Shows the error counts on pages of the screen, or hands the same lines to a caller as strings.
 * The list operations in the test table write through BeginErrorLine, ContinueErrorLine,
 * ListErrorCount and ListErrorNote, which go by one shared pointer: null prints, non-null appends
 * to that vector. A counted line must be begun before its text is continued, since the beginning
 * decides on a page break and places the count.
 */
#include "systest/error_display.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console_state.h"
#include "console/format.h"
#include "console/keys.h"
#include "console/print.h"
#include "console/text.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

// Thirteen counted lines fill rows 6 to 18, which leaves rows 19 to 21 for uncounted notes before
// the prompt on row 22.
constexpr uint8_t kFirstLineRow = 6;
constexpr size_t kCountFieldWidth = 6;  // five digits and a blank

uint8_t& ErrorLinesOnPage() {
  static uint8_t lines = 0;
  return lines;
}

// While ErrorLinesOf runs a list operation, its lines go here instead of to
// the screen.
std::vector<std::string>*& Collected() {
  static std::vector<std::string>* lines = nullptr;
  return lines;
}

// The count field of a counted line: five columns and a blank, six blanks for 0.
std::array<uint8_t, kCountFieldWidth + 1> CountField(uint16_t count) {
  std::array<uint8_t, kCountFieldWidth + 1> field;
  field.fill(' ');
  field[kCountFieldWidth] = kTextEnd;
  // The units digit lands at index 4: 7 becomes four blanks, the 7 and a blank.
  if (count != 0) FormatDecimalField(count, field, kCountFieldWidth - 2);
  return field;
}

void DrawPage() {
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlaced({1, 31, kPalFrame, kErrorHistoryTitle});
  Console().PaletteIndex = kPalBody;
}

void StartListing() {
  PrintPlaced({4, 5, kPalEmphasis, "ERROR COUNT       TEST MODULE"});
  Console().PaletteIndex = kPalBody;
  ErrorLinesOnPage() = 0;
  SetCursor(kFirstLineRow, 1);
}

void ListAll() {
  const ComponentTestTable& tests = ComponentTests();
  for (uint8_t entry = 0; entry < kTestCount; ++entry) {
    const ComponentTest& test = tests[entry];
    if (test.list != nullptr && (test.list_always || TestIsOn(entry))) test.list();
  }
  // The hard disk count is not reached through the table, so it is listed here, after the tests,
  // whatever is switched on.
  ListHardDiskErrors();
}

}  // namespace

void ShowErrorHistoryFile() {
  static const std::string kEscLine =
      At(22, 5) + "Press " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) + " to return to the menu.";
  DrawPage();
  if (AllCountersZero(/*except_equipment=*/true)) {
    PrintPlaced({4, 5, kPalEmphasis, "No errors were found."});
    Console().PaletteIndex = kPalBody;
  } else {
    StartListing();
    ListAll();
  }
  PrintText(kEscLine);
  WaitForEscape();
}

void BeginErrorLine(uint16_t count) {
  const std::array<uint8_t, kCountFieldWidth + 1> field = CountField(count);
  const std::string_view shown(reinterpret_cast<const char*>(field.data()), kCountFieldWidth);
  if (Collected() != nullptr) {
    Collected()->emplace_back(shown);
    return;
  }
  // The 13th line makes this 13 and stays; the 14th makes it 14, waits for a key and opens a new
  // page.
  if (++ErrorLinesOnPage() > kErrorLinesPerPage) {
    PrintText(At(22, 5) + "Press Any Key for Next Page of Errors" + std::string(20, ' '));
    WaitKey();
    DrawPage();
    StartListing();
    ErrorLinesOnPage() = 1;  // this line is the first of the new page
  }
  IndentLine();
  PrintFieldText(shown);
}

void ContinueErrorLine(std::string_view text) {
  if (Collected() != nullptr) {
    // Text with no line begun is dropped, because back() on an empty vector is undefined.
    if (!Collected()->empty()) Collected()->back() += FieldTextCharacters(text);
    return;
  }
  PrintFieldText(text);
}

void ListErrorCount(uint16_t count, std::string_view text) {
  if (count == 0) return;
  BeginErrorLine(count);
  ContinueErrorLine(text);
}

void ListErrorNote(std::string_view text) {
  if (Collected() != nullptr) {
    Collected()->push_back(FieldTextCharacters(text));
    return;
  }
  IndentLine();
  PrintFieldText(text);
}

std::vector<std::string> ErrorLinesOf(void (*list)()) {
  std::vector<std::string> lines;
  if (list == nullptr) return lines;
  // Put back however the list operation is left: the next display prints.
  struct Collecting {
    explicit Collecting(std::vector<std::string>* to) { Collected() = to; }
    // The guard is declared after the vector, so the pointer is cleared before the vector goes;
    // left set, the next line would be written to a destroyed object.
    ~Collecting() { Collected() = nullptr; }
  } collecting(&lines);
  list();
  return lines;
}

void ListHardDiskErrors() {
  static constexpr std::string_view kText = "            Hard Disk Test\r\n$";
  const uint16_t count = ErrorCounters().HardDiskTestErrors;
  if (count == 0) return;
  BeginErrorLine(count);
  PrintDosString(kText);
}

}  // namespace fdu
