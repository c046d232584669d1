/*
 * Runs the two list screens from the keyboard. Both open the list sector first and return without
 * drawing their own screen when there is none. Entering gathers confirmed entries until Esc, sorts
 * them, drops those the disk already holds, shows the rest and passes them on for saving only
 * after a Y; displaying sorts a copy of the disk's list and shows it page by page. The same
 * heading, entry and total builders also serve BadTrackListLines, which returns the rows as
 * strings instead of printing them.
 */
#include "hdprep/bad_track_screens.h"

#include <optional>
#include <string>

#include "console/line_editor.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "hdprep/bad_track_save.h"
#include "hdprep/list_sector.h"
#include "hdprep/prep_output.h"
#include "hdprep/prep_session.h"
#include "hdprep/track_entry.h"

namespace fdu::hdprep {

namespace {

constexpr size_t kEntriesPerPage = 16;
constexpr size_t kMaxTypedLine = 40;
constexpr uint8_t kEntryRow = 4;

std::string ListHeaderText() {
  // Each painted count is the length of the word behind it, 8 for CYLINDER and 4 for HEAD; change
  // them together.
  return "     " + Paint(kRunReverse, 8) + "CYLINDER" + "       " + Paint(kRunReverse, 4) + "HEAD" +
         "\r\n\n";
}

void ListHeader() { PrintFieldText(ListHeaderText()); }

std::string EntryLine(const BadTrackEntry& entry) {
  // The cylinder ends in column 10 (4 + 6) and the head in column 22 (10 + 6 + 6).
  return "    " + RightAligned(entry.cylinder, 6) + "      " + RightAligned(entry.head, 6);
}

std::string TotalLine(size_t count) { return "Total number of bad tracks =" + RightAligned(count, 6); }

void DrawEntryScreen() {
  ClearScreen();
  SetCursor(25, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) + "Esc when finished entering bad tracks");
  SetCursor(1, 1);
  PrintFieldText(Paint(kRunReverse, 16) + "ENTER BAD TRACKS");
  // Drawn last, so the cursor stays behind the prompt, where the typed line is echoed.
  SetCursor(kEntryRow, 1);
  PrintFieldText("Type  cylinder number,comma,head number,and then press " +
                 Paint(kRunBright, 5) + "Enter > ");
}

// A message under the typed line, all bright, and Esc to go on.
void ShowEntryMessage(std::string_view message, std::string_view after = {}) {
  PrintFieldText("\r\n\n" + Paint(kRunBright, static_cast<uint8_t>(message.size())) +
                 std::string(message) + std::string(after));
  ContinueFooter();
  WaitForEscape(kKeptKeysEscapeWait);
}

// One line with echo. Backspace at the start of the line cannot take back
// what is not there: its echo has stepped onto the prompt, which a space
// puts back. Beyond 40 characters a key is taken back off the screen.
TypedLine ReadBadTrackLine() {
  return ReadLine({.max_characters = kMaxTypedLine,
                   .read = KeyRead::kDosEcho,
                   .extended = ExtendedKey::kDroppedUnechoed,
                   .escape_echoed = false,
                   .return_kept = false,
                   .when_full = FullLine::kTakeBack,
                   .backspace_at_start = BackspaceAtStart::kBlankWritten});
}

// Y, N or Esc, echoed.
uint8_t ReadYesNoEsc() {
  for (;;) {
    const uint8_t key = ReadUpperKey();
    if (key == kEscape) return key;
    if (key == 'Y' || key == 'N') {
      Pc().dos().WriteChar(key);
      return key;
    }
  }
}

// Steps 4 to 8: lines until Esc; gives the confirmed entries.
BadTrackList TypeBadTracks() {
  BadTrackList typed;
  for (;;) {
    DrawEntryScreen();
    const TypedLine line = ReadBadTrackLine();
    if (line.escaped) return typed;
    if (!line.typed) continue;
    // Checked against the entries of this session; those on the disk are taken out later by
    // NewEntries.
    const TrackEntryResult r = CheckTrackEntry(line.text, Session().DriveGeometry, typed);
    if (r.check != TrackEntryCheck::kAccepted) {
      ShowEntryMessage(TrackEntryMessage(r.check),
                       r.check == TrackEntryCheck::kAlreadyEntered ? "\r\n\n" : "");
      continue;
    }
    if (typed.size() >= kMaxBadTracks) {
      // A list holds no more; the tracks already typed are kept.
      ShowEntryMessage("No more bad tracks can be entered.");
      continue;
    }
    PrepText("\n\r\r\nIs entry correct ?   Press `Y` if OK or `N` to cancel\r\n\n");
    const uint8_t answer = ReadYesNoEsc();
    if (answer == 'Y') typed.push_back(r.entry);
    // Esc drops the entry in question but keeps the ones confirmed before; N just leads to the
    // next line.
    if (answer == kEscape) return typed;
  }
}

}  // namespace

void ShowBadTrackList(const BadTrackList& list) {
  if (list.empty()) return;
  ListHeader();
  for (size_t i = 0; i < list.size(); ++i) {
    PrepText(EntryLine(list[i]));
    // Sixteen entries end a page: after i = 15 the space bar is awaited, even when no entry
    // follows.
    if ((i + 1) % kEntriesPerPage != 0) {
      PrepText("\n\r");
      continue;
    }
    SetCursor(22, 1);
    PrintFieldText("Press " + Paint(kRunBright, 8) +
                   "spacebar to display next page of bad track list");
    while (ReadUpperKey() != ' ') {
    }
    ClearScreen();
    SetCursor(3, 1);
    // With 17 entries the heading comes again for the last one; with 16 the new screen has no
    // table.
    if (i + 1 < list.size()) ListHeader();
  }
}

void DisplayBadTrackList() {
  std::optional<ListSector> sector = OpenListSector();
  if (!sector) return;
  ClearScreen();
  BadTrackList list = sector->list;
  SortBadTracks(list);
  PrepTitle(kBadTrackListTitle);
  ShowBadTrackList(list);
  PrepText("\n\r\r\n" + TotalLine(list.size()));
  ReturnFooter(false);
  WaitForEscape(kKeptKeysEscapeWait);
}

void EnterBadTracks() {
  std::optional<ListSector> sector = OpenListSector();
  if (!sector) return;
  BadTrackList typed = TypeBadTracks();
  ClearScreen();
  SortBadTracks(typed);
  // The entries are sorted beforehand, because NewEntries takes a sorted list and keeps its order.
  const BadTrackList additions = NewEntries(typed, sector->list);
  PrepTitle("BAD TRACKS ENTERED");
  ShowBadTrackList(additions);
  PrepText("\n\r");
  PrintFieldText("\r\nNumber of new bad tracks entered =" + RightAligned(additions.size(), 6));
  ContinueFooter();
  WaitForEscape(kKeptKeysEscapeWait);
  if (additions.empty()) return;
  ClearScreen();
  ReturnFooter(false);
  SetCursor(1, 1);
  PrepText("Do you want to save new bad track list? (Y/N) ");
  if (ReadYesNoEsc() != 'Y') return;  // nothing is written
  // The sector goes along as it was read, so that after a failed write the disk can be compared
  // with it and written back.
  SaveBadTracks(*sector, additions);
}

std::vector<std::string> BadTrackListLines(BadTrackList list) {
  SortBadTracks(list);
  std::vector<std::string> lines;
  if (!list.empty()) lines.push_back(FieldTextCharacters(ListHeaderText()));
  for (const BadTrackEntry& entry : list) lines.push_back(EntryLine(entry));
  // An empty list gives this line alone, with no heading.
  lines.push_back(TotalLine(list.size()));
  return lines;
}

}  // namespace fdu::hdprep
