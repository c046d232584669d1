/*
 * Runs reads, writes, seeks, formats and write-then-read passes from one loop in RunOperation.
 * Each turn takes a drive from the list, readies it and passes the position to ExecuteOperation,
 * which repeats Call until it succeeds or the attempts run out, counting events and recording
 * errors. Format steps through its range in the loop itself; the other operations move on through
 * AdvanceHeads, NextDrive and TrackStep, which says when the run is over. The position lives in
 * the two DiskSettings ranges, one per kind of drive, and the rest of a run's state in
 * Engine().State. PlaceDataArea must come first, as the buffers and tables are found through
 * DataArea.
 */
#include "disktest/disk_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string>

#include "console/format.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "disktest/disk_data_area.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_output.h"
#include "disktest/disk_test_settings.h"
#include "disktest/diskette_seek_test.h"

namespace fdu {

namespace {

// DisketteSetUp copies one of these two tables into the data area. The areas lie 16 bytes apart,
// so a table longer than that would run into what follows it.
constexpr std::array<uint8_t, 11> kLowDensityParameters = {0xDF, 0x02, 0x25, 0x02, 0x09, 0x1B,
                                                           0xFF, 0x50, 0xF6, 0x0F, 0x08};
constexpr std::array<uint8_t, 11> kHighDensityParameters = {0xDF, 0x02, 0x25, 0x02, 0x0F, 0x1B,
                                                            0xFF, 0x54, 0xF6, 0x0F, 0x08};
constexpr uint8_t kHardDiskInterleave = 4;
constexpr uint8_t kOperationClassDiskette = 2;
constexpr uint8_t kOperationClassDisketteFormat = 3;
constexpr uint8_t kOperationClassHardDisk = 6;

// Plain integers on purpose: the values index the two-element arrays for has, middle_track,
// middle_head and the wrap flags.
enum Kind : uint8_t { kFloppy = 0, kHard = 1 };

// One set per drive code, because drives of the same kind share a range but each goes through its
// random order on its own.
struct RandomPointers {
  uint16_t low_track = 0, high_track = 0, low_head = 0, high_head = 0;
};

// State of a single run. RunOperation replaces it whole at the start, so nothing here carries over
// to the next run.
struct Run {
  OperationOptions options;
  bool compare = false;
  size_t position = 0;
  // Steps made by TrackStep since the start or since the last reset; CountOperation compares it
  // with the range's last track.
  uint16_t track_steps = 0;
  uint8_t counted = 0;  // one bit per operation code
  std::array<bool, 2> has{};
  std::array<RandomPointers, kDriveCodes> random{};
  std::array<uint16_t, 2> middle_track{}, middle_head{};
  // Which half of the range RandomChoice takes next; TrackStep flips it.
  bool direction_high = false;
  bool last_ok = true;
  uint8_t last_error = 0;
  bool skipped = false;
};

// What the engine keeps for the life of the program's run.
struct EngineRecord {
  // Cleared for each run, while the two flags below it outlive the run.
  Run State;
  bool DisplayOperations = false;
  bool OddEvenUp = true;  // one direction for both kinds, kept from pass to pass
};

EngineRecord& Engine() { return CurrentRecords().Record<EngineRecord>(); }

// All drives of one kind share one range, so moving the track or head for one drive moves it for
// its whole kind.
DiskRange& RangeOfKind(int kind) {
  return kind == kFloppy ? DiskSettings().FloppyRange : DiskSettings().HardDiskRange;
}

std::string_view OperationName(uint8_t operation) {
  switch (operation) {
    case kOpRead:
      return "READ  ";
    case kOpWrite:
      return "WRITE ";
    case kOpSeek:
      return "SEEK  ";
    default:
      return "FORMAT";
  }
}

// A seek shows the range's first sector and head instead of the current ones.
std::string PositionText(uint8_t operation) {
  const uint8_t drive = DiskSettings().CurrentDrive;
  const DiskRange& range = RangeOf(drive);
  const bool seek = operation == kOpSeek;
  return "DRIVE " + FormatHex(DriveByte(drive), 2) + "    TRACK=" + Decimal(range.Track, 4) +
         "    SECTOR=" + Decimal(seek ? range.FirstSector : range.Sector, 2) + "    HEAD=" +
         FormatHex(static_cast<uint8_t>(seek ? range.FirstHead : range.Head), 2);
}

// Takes the code from last_error, so it must run before anything that can replace that code, such
// as ResetDrive.
void WriteErrorLine(uint8_t operation) {
  const uint8_t code = Engine().State.last_error;
  PrintDosText(" " + PositionText(operation) + "    " + std::string(OperationName(operation)) +
          "    ERROR=" + (code == kWrongDriveType ? std::string("?drive type") : FormatHex(code, 2) + "    ") +
          std::string(kLfCr));
}

// Looks only at the first SkipCount entries; with a count of 0 the search range is empty and no
// track is skipped.
bool IsSkipped(uint16_t track) {
  const DiskTestSettings& s = DiskSettings();
  return std::find(s.SkipTracks.begin(), s.SkipTracks.begin() + s.SkipCount, track) !=
         s.SkipTracks.begin() + s.SkipCount;
}

// Sectors are counted from 1, so LastSector is also the number of sectors sent per call. The
// buffers hold 34 sectors, which makes 34 the highest LastSector that fits.
size_t TrackBytes(const DiskRange& range) { return static_cast<size_t>(range.LastSector) * 512; }

// `words` words into RAM, low byte first: `first`, then each `step` more
// than the one before (0 for the fixed word, 1 for the counting pattern).
// A sector's 256 words at a time: with the count known the host fills a
// sector in wide stores, without a test per word.
void FillPattern(std::span<uint8_t> ram, size_t words, uint16_t first, uint16_t step) {
  // Whole sectors are filled each time, so the word count must be a multiple of 256. TrackBytes
  // guarantees it: 17 sectors give 4352 words.
  constexpr size_t kSectorWords = 256;
  uint16_t w = first;
  for (size_t at = 0; at < words; at += kSectorWords) {
    uint8_t* sector = ram.data() + 2 * at;
    for (size_t i = 0; i < kSectorWords; ++i) {
      if constexpr (std::endian::native == std::endian::little) {
        // memcpy puts no alignment demand on the host address, which a store through a uint16_t
        // pointer would.
        std::memcpy(sector + 2 * i, &w, 2);
      } else {
        sector[2 * i] = static_cast<uint8_t>(w & 0xFF);
        sector[2 * i + 1] = static_cast<uint8_t>(w >> 8);
      }
      w = static_cast<uint16_t>(w + step);
    }
  }
}

// The track's pattern: the fixed word, or the position's sum counting up
// one per word.
void FillWriteBuffer(const DiskRange& range) {
  const DiskTestSettings& s = DiskSettings();
  const platform::FarPtr at = DataArea().WriteBuffer;
  const size_t words = TrackBytes(range) / 2;
  const bool fixed = s.DataPattern == DataPatternKind::kFixedWord;
  // For track 2, sector 1, head 1 the pattern starts at 4 and goes on 5, 6, 7; it wraps from 65535
  // to 0.
  const uint16_t first =
      fixed ? s.FixDataWord : static_cast<uint16_t>(range.Track + range.Sector + range.Head);
  const uint16_t step = fixed ? 0 : 1;
  std::span<uint8_t> ram = Pc().memory().RamSpan(at.Linear(), words * 2);
  // An empty span means the host cannot reach the area as plain RAM. The loop below then writes
  // the same words through the memory calls.
  if (!ram.empty()) {
    FillPattern(ram, words, first, step);
    return;
  }
  for (size_t k = 0; k < words; ++k) {
    Pc().memory().WriteWord({at.segment, static_cast<uint16_t>(at.offset + 2 * k)},
                            static_cast<uint16_t>(first + step * k));
  }
}

// Compares the whole track, directly when both buffers can be had as host RAM and otherwise word
// by word up to the first difference. The write buffer must still hold the pattern of the write
// just made.
bool BuffersAgree(const DiskRange& range) {
  const size_t bytes = TrackBytes(range);
  const DiskDataArea& area = DataArea();
  platform::Memory& memory = Pc().memory();
  std::span<uint8_t> read = memory.RamSpan(area.ReadBuffer.Linear(), bytes);
  std::span<uint8_t> written = memory.RamSpan(area.WriteBuffer.Linear(), bytes);
  if (!read.empty() && !written.empty()) return std::equal(read.begin(), read.end(), written.begin());
  for (size_t i = 0; i < bytes; i += 2) {
    const uint16_t off = static_cast<uint16_t>(i);
    if (memory.ReadWord({area.ReadBuffer.segment, static_cast<uint16_t>(area.ReadBuffer.offset + off)}) !=
        memory.ReadWord(
            {area.WriteBuffer.segment, static_cast<uint16_t>(area.WriteBuffer.offset + off)})) {
      return false;
    }
  }
  return true;
}

// The hard disk's format table: a flag and a sector number per slot, the
// sectors placed four slots apart, a taken slot giving way to the next free one.
void BuildHardDiskFormatTable(const DiskRange& range) {
  const platform::FarPtr at = DataArea().FormatTable;
  platform::Memory& memory = Pc().memory();
  // Filling all 512 bytes first leaves FFh in the slots past the last sector.
  for (uint16_t i = 0; i < 512; ++i) {
    memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + i)}, 0xFF);
  }
  // Two bytes per slot in 512 bytes allow 256 slots. With 0 slots the loop below does not run, so
  // the remainder by slots is never taken with zero.
  const size_t slots = std::min<size_t>(range.LastSector, 256);
  std::array<bool, 256> taken{};
  size_t slot = 0;
  // With 8 slots, sector 1 goes to slot 0 and sector 2 to slot 4; sector 3 comes back to slot 0,
  // finds it taken and goes to slot 1. The search for a free slot always ends, because no more
  // sectors are placed than there are slots.
  for (size_t sector = 1; sector <= slots; ++sector) {
    while (taken[slot]) slot = (slot + 1) % slots;
    taken[slot] = true;
    memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + slot * 2)}, 0x00);
    memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + slot * 2 + 1)},
                     static_cast<uint8_t>(sector));
    slot = (slot + kHardDiskInterleave) % slots;
  }
}

// Four bytes per sector, in plain ascending order: track, head, sector number and size code, where
// 2 means 512 bytes.
void BuildDisketteFormatTable(const DiskRange& range) {
  const platform::FarPtr at = DataArea().FormatTable;
  platform::Memory& memory = Pc().memory();
  for (uint16_t sector = 1; sector <= range.LastSector && sector <= 64; ++sector) {
    const uint16_t off = static_cast<uint16_t>(at.offset + (sector - 1) * 4);
    memory.WriteByte({at.segment, off}, static_cast<uint8_t>(range.Track));
    memory.WriteByte({at.segment, static_cast<uint16_t>(off + 1)}, static_cast<uint8_t>(range.Head));
    memory.WriteByte({at.segment, static_cast<uint16_t>(off + 2)}, static_cast<uint8_t>(sector));
    memory.WriteByte({at.segment, static_cast<uint16_t>(off + 3)}, 2);
  }
}

// One call of the operation at the current position: true on success.
bool Call(uint8_t operation, bool first_attempt) {
  DiskTestSettings& s = DiskSettings();
  const uint8_t drive = s.CurrentDrive;
  DiskRange& range = RangeOf(drive);
  platform::Disk& disk = Pc().disk();
  const DiskDataArea& area = DataArea();
  const uint8_t dl = BiosDrive(drive);
  const uint8_t sectors = static_cast<uint8_t>(range.LastSector);
  // Filled again on every attempt, since the pattern depends on the position; the buffer then
  // stays as it is for the comparison after the read.
  if (operation == kOpWrite) FillWriteBuffer(range);
  platform::DiskResult result;
  if (IsDiskette(drive)) {
    const platform::DiskPlace place{static_cast<uint8_t>(range.Track),
                                    static_cast<uint8_t>(range.Sector),
                                    static_cast<uint8_t>(range.Head)};
    switch (operation) {
      case kOpRead:
        result = disk.Read(dl, sectors, place, area.ReadBuffer);
        History().OperationClass = kOperationClassDiskette;
        break;
      case kOpWrite:
        result = disk.Write(dl, sectors, place, area.WriteBuffer);
        History().OperationClass = kOperationClassDiskette;
        break;
      case kOpFormat:
        BuildDisketteFormatTable(range);
        result = disk.Format(dl, sectors, {place.ch, 0, place.dh}, area.FormatTable);
        History().OperationClass = kOperationClassDisketteFormat;
        break;
      default: {
        // The seek test reports ok and an error code; they are turned into a carry and code so
        // that the common ending below serves it too.
        DisketteResult seek = DisketteSeekTest(drive, s.MediaType[drive], first_attempt);
        result = {!seek.ok, seek.error, 0};
        break;
      }
    }
  } else {
    // A hard disk track number has ten bits: the low eight go in CH, the top two in bits 6 and 7
    // of CL above the sector. Track 300 (12Ch) with sector 1 gives CH = 2Ch and CL = 41h.
    const uint8_t cl_track = static_cast<uint8_t>((range.Track >> 2) & 0xC0);
    const platform::DiskPlace place{static_cast<uint8_t>(range.Track & 0xFF),
                                    static_cast<uint8_t>(cl_track | (range.Sector & 0x3F)),
                                    static_cast<uint8_t>(range.Head)};
    switch (operation) {
      case kOpRead:
        result = disk.Read(dl, sectors, place, area.ReadBuffer);
        break;
      case kOpWrite:
        result = disk.Write(dl, sectors, place, area.WriteBuffer);
        break;
      case kOpFormat:
        BuildHardDiskFormatTable(range);
        result = disk.Format(dl, static_cast<uint8_t>(range.Sector), place, area.FormatTable);
        break;
      default:
        result = disk.Seek(dl, {place.ch, static_cast<uint8_t>(cl_track | 1), place.dh});
        break;
    }
    History().OperationClass = kOperationClassHardDisk;
  }
  Engine().State.last_ok = !result.carry;
  // Left alone on success, so that a retry that works can still record the code of the attempt
  // that failed.
  if (result.carry) Engine().State.last_error = result.ah;
  return !result.carry;
}

// One operation counted per drive and pass: on the step where the track
// step counter meets the range's last track.
void CountOperation(uint8_t operation) {
  const uint8_t drive = DiskSettings().CurrentDrive;
  const uint8_t bit = static_cast<uint8_t>(1 << operation);
  // With tracks 0 to 79 the step counter is 79 on the last step. The bit stops a retry on that
  // step from counting the operation again.
  if (Engine().State.track_steps == RangeOf(drive).LastTrack && !(Engine().State.counted & bit)) {
    CountEvent(drive, operation, kEventOperation);
    Engine().State.counted |= bit;
  }
}

void ExecuteOperation(uint8_t operation) {
  DiskTestSettings& s = DiskSettings();
  const uint8_t drive = s.CurrentDrive;
  DiskRange& range = RangeOf(drive);
  if (IsSkipped(range.Track)) {
    Engine().State.skipped = true;
    return;
  }
  Engine().State.skipped = false;
  CheckKeys();
  if (s.Abort) return;
  // Comes after the skip check, which therefore uses the stepping track. RunOperation puts the
  // track back afterwards.
  if (operation == kOpSeek && IsDiskette(drive)) range.Track = range.LastTrack;
  HistoryContext& history = History();
  history.Operation = operation;
  history.Random = Engine().State.options.random;
  bool failed_before = false;
  // Each failure counts as a retry, the last one included: a track failing all of five attempts
  // gives five retries and one hard error. Success after a failure gives one soft error instead.
  for (uint8_t attempt = 0;;) {
    if (Engine().DisplayOperations) {
      PrintDosText(std::string(OperationName(operation)) + "    " + PositionText(operation) +
              std::string(kLfCr));
    }
    const bool ok = Call(operation, attempt == 0);
    if (operation != kOpFormat) CountOperation(operation);
    if (ok) {
      if (failed_before) {
        CountEvent(drive, operation, kEventSoft);
        history.ErrorCode = Engine().State.last_error;
        RecordHistory(kSoftError);
      }
      break;
    }
    failed_before = true;
    CheckKeys();
    if (s.Abort) return;
    // Printed before the reset, which on a hard disk can replace last_error with a code of its
    // own.
    WriteErrorLine(operation);
    ResetDrive(drive);
    CountEvent(drive, operation, kEventRetry);
    if (++attempt < s.AttemptLimit) continue;
    CountEvent(drive, operation, kEventHard);
    history.ErrorCode = Engine().State.last_error;
    RecordHistory(kHardError);
    break;
  }
  // Only a combination run compares, and only after a read that succeeded: after a failed one the
  // buffer need not hold the track.
  if (operation == kOpRead && Engine().State.compare && Engine().State.last_ok && !BuffersAgree(range)) {
    CountEvent(drive, kOpRead, kEventHard);
    PrintDosText("Error - Data Miscompared" + std::string(kLfCr));
    WriteErrorLine(operation);
    history.ErrorCode = Engine().State.last_error;
    history.Flag = 'M';
    RecordHistory(kHardError);
    PrintDosText(kLfCr);
  }
}

// Each pointer moves before it is used. With tracks 0 to 79 and the middle at 39, the low one
// gives 1, 2 and so on to 39, then 0; the high one gives 78, 77 and so on to 40, then 79. Only the
// position for this call changes, as RunOperation restores the sequential one.
void RandomChoice(uint8_t drive) {
  const int kind = IsDiskette(drive) ? kFloppy : kHard;
  DiskRange& range = RangeOfKind(kind);
  RandomPointers& p = Engine().State.random[drive];
  if (!Engine().State.direction_high) {
    if (++p.low_track > Engine().State.middle_track[kind]) p.low_track = range.FirstTrack;
    range.Track = p.low_track;
    if (++p.low_head > Engine().State.middle_head[kind]) p.low_head = range.FirstHead;
    range.Head = p.low_head;
  } else {
    // Down to the middle, then back to the last. A range of one track (or
    // one head) starts at its middle: there the pointer would pass below
    // it, to a track outside the range (65535 below track 0), so reaching
    // or passing the middle sends it back alike.
    auto down = [](uint16_t& pointer, uint16_t middle, uint16_t last) {
      // The subtraction is done in int so that 0 becomes -1 and not 65535. With the middle at 39,
      // 41 moves to 40, and 40 goes back to 79.
      pointer = static_cast<int>(pointer) - 1 <= middle ? last : static_cast<uint16_t>(pointer - 1);
    };
    down(p.high_track, Engine().State.middle_track[kind], range.LastTrack);
    range.Track = p.high_track;
    down(p.high_head, Engine().State.middle_head[kind], range.LastHead);
    range.Head = p.high_head;
  }
}

// Hard disks set the length of a run when the list holds both kinds; the shorter diskette range
// starts over in the meantime.
int DecidingKind() { return Engine().State.has[kHard] ? kHard : kFloppy; }

// Every kind's head one on; true when the deciding kind's went back.
bool AdvanceHeads() {
  // With diskette heads 0 to 1 and hard disk heads 0 to 3, the hard disk decides: a diskette drive
  // is visited four times, on heads 0, 1, 0, 1.
  std::array<bool, 2> wrapped{};
  for (int kind : {kFloppy, kHard}) {
    if (!Engine().State.has[kind]) continue;
    DiskRange& range = RangeOfKind(kind);
    if (++range.Head > range.LastHead) {
      range.Head = range.FirstHead;
      wrapped[kind] = true;
    }
  }
  return wrapped[DecidingKind()];
}

// The track step: true when the run has finished its range.
bool TrackStep(uint8_t operation) {
  ++Engine().State.track_steps;
  Engine().State.direction_high = !Engine().State.direction_high;
  Engine().State.position = 0;
  Engine().State.counted = 0;
  if (!Engine().State.options.odd_even) {
    std::array<bool, 2> back{};
    for (int kind : {kFloppy, kHard}) {
      if (!Engine().State.has[kind]) continue;
      DiskRange& range = RangeOfKind(kind);
      if (++range.Track > range.LastTrack) {
        range.Track = range.FirstTrack;
        back[kind] = true;
      }
    }
    return back[DecidingKind()];
  }
  // Odd/even: up by two, turn at the end onto the other parity, down by
  // two; the diskettes decide when both kinds are in the list.
  const int deciding = Engine().State.has[kFloppy] ? kFloppy : kHard;
  bool turned = false, finished = false, ended = false;
  for (int kind : {kFloppy, kHard}) {
    if (!Engine().State.has[kind]) continue;
    DiskRange& range = RangeOfKind(kind);
    // Signed, because stepping down by two from track 0 or 1 must give a negative number for the
    // range check.
    int track = range.Track;
    if (Engine().OddEvenUp) {
      track += 2;
      if (track > range.LastTrack) {
        // A write starting at 0 in the range 0 to 79 goes up to 78, then 79 and down to 1. A read
        // starts at 1, goes up to 79, then 78 and down to 0. The turn therefore has to land on the
        // parity not yet covered.
        track = operation == kOpRead ? range.LastTrack - 1 : range.LastTrack;
        turned = true;
      }
    } else {
      track -= 2;
      if (track < range.FirstTrack) {
        track = range.FirstTrack;
        finished = true;
        if (kind == deciding) ended = true;
      }
    }
    // LastTrack - 1 is -1 when the last track is 0; the lower bound keeps that from becoming
    // 65535.
    range.Track = static_cast<uint16_t>(std::max(track, 0));
  }
  // Changed only after the loop, so that both kinds take this step in the same direction.
  if (turned) Engine().OddEvenUp = false;
  if (finished) Engine().OddEvenUp = true;
  return ended;
}

void NextDrive() {
  ++Engine().State.position;
  Engine().State.counted = 0;
}

}  // namespace

void CheckKeys() {
  platform::Dos& dos = Pc().dos();
  // Returns at once when no key waits; the DOS read below would otherwise hold up the run until
  // one is pressed.
  if (!dos.InputStatus()) return;
  const uint8_t c = dos.ReadCharEcho();
  if (c == kCtrlD) Engine().DisplayOperations = !Engine().DisplayOperations;
  if (c == kEscape) DiskSettings().Abort = true;
}

// Diskette drives share FloppyRange and the parameter vector, so this must run again whenever the
// drive changes: one drive may need 80 tracks of 15 sectors and the next 40 of 9.
void DisketteSetUp(uint8_t drive) {
  DiskTestSettings& s = DiskSettings();
  const uint8_t media = s.MediaType[drive];
  const bool high = media == 3;
  const platform::FarPtr table = high ? DataArea().HighDensityTable : DataArea().LowDensityTable;
  const auto& bytes = high ? kHighDensityParameters : kLowDensityParameters;
  for (uint16_t i = 0; i < bytes.size(); ++i) {
    Pc().memory().WriteByte({table.segment, static_cast<uint16_t>(table.offset + i)}, bytes[i]);
  }
  Pc().dos().SetVector(kDisketteParameterVector, table);
  s.FloppyRange.LastTrack = high ? 79 : 39;
  s.FloppyRange.LastSector = high ? 15 : 9;
  Pc().disk().SetMediaType(drive, media);
}

void ResetDrive(uint8_t drive) {
  if (IsDiskette(drive)) {
    DisketteReset(drive);
    return;
  }
  // Both calls are made, in this order, before either result is looked at. If both report an
  // error, the code of the recalibrate stays.
  for (const platform::DiskResult& r : {Pc().disk().Reset(BiosDrive(drive)),
                                        Pc().disk().Recalibrate(BiosDrive(drive))}) {
    if (r.ah != 0) {
      Engine().State.last_ok = false;
      Engine().State.last_error = r.ah;
    }
  }
}

void RunOperation(uint8_t operation, OperationOptions options) {
  DiskTestSettings& s = DiskSettings();
  if (s.DriveCount == 0) {
    s.SelectedLetter = kNoLetter;
    return;
  }
  Engine().State = Run{};
  Engine().State.options = options;
  Engine().State.compare = operation == kOpCombination;
  for (int kind : {kFloppy, kHard}) {
    DiskRange& range = RangeOfKind(kind);
    // An odd/even read starts one track on, so that it covers the parities in the opposite order
    // to the write.
    range.Track = static_cast<uint16_t>(range.FirstTrack +
                                        (options.odd_even && operation == kOpRead ? 1 : 0));
    range.Sector = range.FirstSector;
    range.Head = range.FirstHead;
  }
  for (size_t i = 0; i < s.DriveCount; ++i) {
    Engine().State.has[IsDiskette(s.DriveList[i]) ? kFloppy : kHard] = true;
  }
  // Must follow the clearing of State, or an error code from these resets would be lost.
  for (size_t i = 0; i < s.DriveCount; ++i) ResetDrive(s.DriveList[i]);
  for (int kind : {kFloppy, kHard}) {
    const DiskRange& range = RangeOfKind(kind);
    // Half the distance is added to the first track: 0 to 79 gives 39, and a range of the single
    // track 7 gives 7.
    Engine().State.middle_track[kind] =
        static_cast<uint16_t>(range.FirstTrack + (range.LastTrack - range.FirstTrack) / 2);
    Engine().State.middle_head[kind] =
        static_cast<uint16_t>(range.FirstHead + (range.LastHead - range.FirstHead) / 2);
  }
  for (uint8_t drive = 0; drive < kDriveCodes; ++drive) {
    const DiskRange& range = RangeOf(drive);
    // The pointers start at the ends of the range, which are therefore used last, as RandomChoice
    // moves before it reads.
    Engine().State.random[drive] = {range.FirstTrack, range.LastTrack, range.FirstHead, range.LastHead};
  }

  for (;;) {
    // Reached with bits set only when the same drive goes on to another head. Clearing the step
    // counter as well keeps the other heads of that track from counting the operation again.
    if (Engine().State.counted) {
      Engine().State.counted = 0;
      Engine().State.track_steps = 0;
    }
    const uint8_t drive = s.DriveList[Engine().State.position];
    s.CurrentDrive = drive;
    if (IsDiskette(drive)) DisketteSetUp(drive);
    DiskRange& range = RangeOf(drive);
    // Random order and the diskette seek overwrite the position. Putting it back lets the
    // sequential counters decide when the run ends, whatever order the calls were made in.
    const DiskRange saved = range;
    if (options.random) RandomChoice(drive);
    if (operation == kOpCombination) {
      ExecuteOperation(kOpWrite);
      // The read follows even when the write failed for good; only an abort prevents it.
      if (!s.Abort) ExecuteOperation(kOpRead);
    } else {
      ExecuteOperation(operation);
    }
    range.Track = saved.Track;
    range.Head = saved.Head;
    range.Sector = saved.Sector;
    if (s.Abort) return;

    // Format finishes all heads and tracks of one drive before the next. The track goes back to
    // the first one because the next drive may share this range.
    if (operation == kOpFormat) {
      if (++range.Head <= range.LastHead) continue;
      range.Head = range.FirstHead;
      if (++range.Track <= range.LastTrack) continue;
      CountEvent(drive, kOpFormat, kEventOperation);
      Engine().State.track_steps = 0;
      range.Track = range.FirstTrack;
      NextDrive();
      if (Engine().State.position == s.DriveCount) return;
      continue;
    }
    // For a seek the heads are not advanced at all: one call per drive and track step is enough.
    const bool next_drive = operation == kOpSeek || AdvanceHeads();
    if (!next_drive) continue;
    NextDrive();
    if (Engine().State.position < s.DriveCount) continue;
    // Reached when every drive in the list has had this track; TrackStep also sets the position
    // back to the first drive.
    if (TrackStep(operation)) return;
  }
}

}  // namespace fdu
