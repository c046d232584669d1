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

constexpr uint8_t kFirstLineRow = 6;
constexpr size_t kCountFieldWidth = 6;  // five digits and a blank

uint8_t& ErrorLinesOnPage() {
  static uint8_t lines = 0;
  return lines;
}

void DrawPage() {
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlaced({1, 31, kPalFrame, " Error History File "});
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
  if (++ErrorLinesOnPage() > kErrorLinesPerPage) {
    PrintText(At(22, 5) + "Press Any Key for Next Page of Errors" + std::string(20, ' '));
    WaitKey();
    DrawPage();
    StartListing();
    ErrorLinesOnPage() = 1;  // this line is the first of the new page
  }
  IndentLine();
  std::array<uint8_t, kCountFieldWidth + 1> field;
  field.fill(' ');
  field[kCountFieldWidth] = kTextEnd;
  if (count != 0) FormatDecimalField(count, field, kCountFieldWidth - 2);
  PrintFieldText(std::string_view(reinterpret_cast<const char*>(field.data()), kCountFieldWidth));
}

void ListErrorCount(uint16_t count, std::string_view text) {
  if (count == 0) return;
  BeginErrorLine(count);
  PrintFieldText(text);
}

void ListErrorNote(std::string_view text) {
  IndentLine();
  PrintFieldText(text);
}

void ListHardDiskErrors() {
  static constexpr std::string_view kText = "            Hard Disk Test\r\n$";
  const uint16_t count = ErrorCounters().HardDiskTestErrors;
  if (count == 0) return;
  BeginErrorLine(count);
  PrintDosString(kText);
}

}  // namespace fdu
