#include "disktest/disk_error_screens.h"

#include <string>

#include "console/format.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_output.h"
#include "disktest/disk_test_settings.h"

namespace fdu {

namespace {

constexpr std::string_view kCountLabels[4] = {"Operation Count    ", "Soft Error Count   ",
                                              "Hard Error Count   ", "Total Retry Count  "};

char DriveLetter(uint8_t drive) {
  return static_cast<char>(IsDiskette(drive) ? 'A' + drive : 'C' + drive - kDriveC);
}

std::string RecordLine(const uint8_t* r) {
  // Words are stored low byte first: 2Ch, 01h gives 012Ch, record 300.
  const uint16_t sequence = static_cast<uint16_t>(r[0] | r[1] << 8);
  const uint16_t track = static_cast<uint16_t>(r[4] | r[5] << 8);
  const uint16_t sector = static_cast<uint16_t>(r[6] | r[7] << 8);
  static constexpr std::string_view kNames[] = {"READ  ", "WRITE ", "SEEK  "};
  std::string line = FormatHex(sequence, 4) + "  " + static_cast<char>(r[2]) + "  DRIVE " + FormatHex(r[3], 2) +
                     "  TRACK=" + Decimal(track, 4) + "  SECTOR=" + Decimal(sector, 2) +
                     "  HEAD=" + FormatHex(r[8], 2) + "  ";
  if (r[9] != 0) line += "RANDOM";
  line += "  ";
  // The test keeps the index inside kNames; code 4 falls through to FORMAT.
  line += r[10] >= 1 && r[10] <= 3 ? kNames[r[10] - 1] : "FORMAT";
  if (r[11] == kSoftError) line += "  SOFT";
  if (r[11] == kHardError) line += "  HARD";
  line += "  ERROR=" + FormatHex(r[12], 2) + "  ";
  return line;
}

constexpr std::string_view kCountsHeading =
    "DRIVE              READ            WRITE           SEEK            FORMAT";
constexpr std::string_view kHistoryTitle = "ERROR HISTORY TABLE";

// One row of a drive's block: its label and the four counters.
std::string CountRow(uint8_t drive, int row) {
  std::string line(kCountLabels[row]);
  for (int op = 0; op < 4; ++op) {
    if (op > 0) line += "        ";
    line += Decimal(DiskErrorCounts()[drive][row][op], 8);
  }
  return line;
}

// The key check between records: false when the display is to end.
bool GoOn() {
  platform::Dos& dos = Pc().dos();
  if (!dos.InputStatus()) return true;
  // This read takes the waiting key; after Ctrl-S the next read blocks, which is the pause.
  if (dos.ReadCharEcho() != kCtrlS) return false;
  // Paused until the next Ctrl-S; any other key ends the display.
  return dos.ReadCharEcho() == kCtrlS;
}

// An empty record begins with FFh; so does the 255th record written, whose
// sequence number's low byte is FFh, but its flag byte never is.
bool IsEmpty(const uint8_t* r) { return r[0] == kEmptyRecord && r[2] == kEmptyRecord; }

}  // namespace

void ShowErrorCounts() {
  ClearScreen();
  PrintDosText(kLfCr);
  PrintFieldText(Paint(kRunBright, 73) + std::string(kCountsHeading));
  PrintDosText("\r\n\r");
  const DiskTestSettings& s = DiskSettings();
  for (size_t i = 0; i < s.DriveCount; ++i) {
    const uint8_t drive = s.DriveList[i];
    PrintDosText(std::string(kLfCr) + DriveLetter(drive) + ":" + std::string(kLfCr) +
            std::string(kLfCr));
    for (int row = 0; row < 4; ++row) PrintDosText(CountRow(drive, row) + std::string(kLfCr));
  }
  DiskTestFooter();
  WaitForEscape(kDiskEscapeWait);
}

void ShowErrorHistory() {
  ClearScreen();
  PrintDosText(std::string(21, ' ') + std::string(kHistoryTitle) + std::string(kLfCr));
  const DiskErrorHistoryRing& ring = DiskErrorHistory();
  // Every record begins on a new line, and so does the stop after the
  // hundredth: a full ring leaves the cursor on the line below it.
  for (size_t i = 0;; ++i) {
    PrintDosText(kLfCr);
    if (i == kHistoryRecords) break;
    const uint8_t* r = &ring.Records[i * kHistoryRecordSize];
    if (IsEmpty(r)) break;
    if (!GoOn()) break;
    PrintDosText(RecordLine(r));
  }
  DiskTestFooter();
  WaitForEscape(kDiskEscapeWait);
}

std::vector<std::string> ErrorCountLines() {
  std::vector<std::string> lines{std::string(kCountsHeading)};
  const DiskTestSettings& s = DiskSettings();
  for (size_t i = 0; i < s.DriveCount; ++i) {
    const uint8_t drive = s.DriveList[i];
    lines.push_back(std::string(1, DriveLetter(drive)) + ":");
    for (int row = 0; row < 4; ++row) lines.push_back(CountRow(drive, row));
  }
  return lines;
}

std::string_view ErrorHistoryTitle() { return kHistoryTitle; }

std::vector<std::string> ErrorHistoryLines() {
  std::vector<std::string> lines;
  const DiskErrorHistoryRing& ring = DiskErrorHistory();
  for (size_t i = 0; i < kHistoryRecords; ++i) {
    const uint8_t* r = &ring.Records[i * kHistoryRecordSize];
    if (IsEmpty(r)) break;
    lines.push_back(RecordLine(r));
  }
  return lines;
}

}  // namespace fdu
