#include "disktest/disk_commands.h"

#include <string>

#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "disktest/disk_engine.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_test_settings.h"

namespace fdu {

namespace {

void ReadHardDiskLimits(uint8_t drive) {
  // The call's carry is not looked at: a missing drive gives what it gives.
  const platform::DriveParameters p = Pc().disk().GetParameters(BiosDrive(drive));
  DiskRange& range = DiskSettings().HardDiskRange;
  range.LastHead = p.last.dh;
  range.LastSector = p.last.cl & 0x3F;
  range.LastTrack = static_cast<uint16_t>(p.last.ch | ((p.last.cl & 0xC0) << 2));
}

void SelectDrives(const TypedLine& line) {
  DiskTestSettings& s = DiskSettings();
  s.DriveCount = 0;
  for (size_t i = 2; line.at(i) != kCarriageReturn; ++i) {
    const uint8_t letter = Upper(line.at(i));
    if (letter < 'A' || letter > 'D') {
      s.SelectedLetter = kNoLetter;
      return;
    }
    // A list holds fifteen drives; letters beyond are not taken.
    if (s.DriveCount == kMaxDrives) continue;
    const uint8_t drive = letter <= 'B' ? static_cast<uint8_t>(letter - 'A')
                                        : static_cast<uint8_t>(kDriveC + letter - 'C');
    s.DriveList[s.DriveCount++] = drive;
    s.SelectedLetter = letter;
    s.CurrentDrive = drive;
    if (!IsDiskette(drive)) ReadHardDiskLimits(drive);
  }
}

}  // namespace

bool DriveCommand(const TypedLine& line) {
  DiskTestSettings& s = DiskSettings();
  if (line.at(1) != ' ') return true;
  switch (Upper(line.at(2))) {
    case 'F': {
      PrintDosText("Enter the fix data word pattern = ");
      const TypedLine word = ReadTypedLine();
      if (word.escaped) return true;
      PrintDosText("\n\r");
      s.FixDataWord = HexField(word);
      s.DataPattern = DataPatternKind::kFixedWord;
      return true;
    }
    case 'R':
      s.DataPattern = DataPatternKind::kPosition;
      return true;
    case 'U':
      s.DataPattern = DataPatternKind::kPosition;
      return false;
    default:
      SelectDrives(line);
      return true;
  }
}

void MediaTypeCommand() {
  DiskTestSettings& s = DiskSettings();
  if (s.SelectedLetter == kNoLetter || !IsDiskette(s.CurrentDrive)) {
    ClearScreen();
    SetCursor(22, 1);
    PrintFieldText("Have to select a floppy drive first ");
    DiskTestFooter();
    // The type-ahead is kept here: a key typed before the message counts.
    WaitForEscape({.read_function = kDosReadNoEcho,
                   .type_ahead = TypeAhead::kKept,
                   .extended_keys_dropped = false});
    return;
  }
  const std::string indent(14, ' ');
  for (;;) {
    ClearScreen();
    DiskTestFooter();
    SetCursor(1, 1);
    PrintFieldText("Enter one number for floppy media type in current selected drive:\n\r" +
                   indent + "1 - low density media in low density drive\n\r" + indent +
                   "2 - low density media in high density drive\n\r" + indent +
                   "3 - high density media in high density drive\n\r\n\r"
                   "For example enter > 2   for low density media in high density drive.\n\r"
                   "Enter floppy media type > ");
    const TypedLine line = ReadTypedLine();
    if (line.escaped) return;
    s.MediaType[s.CurrentDrive] = HexDigit(line.at(0));
    if (line.at(1) == kCarriageReturn) return;
  }
}

void HardDiskRangeCommand() {
  DiskTestSettings& s = DiskSettings();
  if (IsDiskette(s.CurrentDrive)) DisketteSetUp(s.CurrentDrive);
  DiskRange& range = s.HardDiskRange;
  for (;;) {
    ClearScreen();
    DiskTestFooter();
    SetCursor(1, 1);
    PrintDosText("Enter hard disk parameters\r\n\r    T=track   H=side           \n\r"
            "    (e.g. enter 0001 for track 1)\n\r\n\r>");
    const TypedLine choice = ReadTypedLine();
    if (choice.escaped) return;
    const uint8_t which = Upper(choice.at(0));
    if (which != 'T' && which != 'H') continue;
    uint16_t& first = which == 'T' ? range.FirstTrack : range.FirstHead;
    uint16_t& last = which == 'T' ? range.LastTrack : range.LastHead;
    PrintDosText(std::string(which == 'T' ? "TRACK (first & last)  " : "SIDE (first & last)   ") +
            Decimal(first, 4) + " " + Decimal(last, 4) + "  ");
    const TypedLine values = ReadTypedLine();
    if (values.escaped) return;
    if (values.at(0) == kCarriageReturn) continue;
    // Each number is stored as soon as it is read; the line ends at its
    // carriage return, so a line of one number changes only the first.
    // What follows a second number is not looked at.
    size_t at = 0;
    first = DecimalField(values, 0, &at);
    if (values.at(at) == ' ') ++at;
    if (values.at(at) != kCarriageReturn) last = DecimalField(values, at, nullptr);
  }
}

void EnterBadTracks() {
  DiskTestSettings& s = DiskSettings();
  ClearScreen();
  DiskTestFooter();
  SetCursor(1, 1);
  PrintDosText("Enter the bad track numbers.\n\r(e.g. 0005 cr to enter track 5)\n\r"
          "Press return only, when finished entering bad tracks.");
  s.SkipCount = 0;
  for (;;) {
    PrintDosText("\r\n\nEnter track number > ");
    const TypedLine line = ReadTypedLine();
    // Esc ends the command and the line goes on; but a line repeated in
    // continuous testing would bring B back for ever, every Esc used up by
    // its prompt, so there Esc ends the repetition as it does in a run.
    if (line.escaped && s.ContinuousTesting) s.Abort = true;
    if (line.escaped || line.at(0) == kCarriageReturn) return;
    // The list holds twenty; numbers beyond are not taken.
    if (s.SkipCount < kMaxSkipTracks) s.SkipTracks[s.SkipCount++] = DecimalField(line, 0, nullptr);
  }
}

void InitCommand(const TypedLine& line) {
  if (line.at(1) != ' ') return;
  switch (Upper(line.at(2))) {
    case 'E':
      ClearErrorCounts();
      break;
    case 'H':
      ClearErrorHistory();
      break;
    case 'D': {
      const DiskTestSettings& s = DiskSettings();
      for (size_t i = 0; i < s.DriveCount; ++i) ResetDrive(s.DriveList[i]);
      break;
    }
    default:
      break;
  }
}

}  // namespace fdu
