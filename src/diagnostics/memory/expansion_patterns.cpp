/*
 * Tests the memory above 1 MB by sending patterns up from a write window in conventional memory
 * and fetching them back into a read window for comparison. Failed moves and differing words both
 * go into the shared error record, whose ErrorsThisPass flag stops the walk over the banks. Both
 * windows must be reserved, LastBank set, the pattern list built and the block moves prepared
 * before a test is called. Progress is printed on one line per pattern, rewritten in place by
 * carriage returns.
 */
#include "diagnostics/memory/expansion_patterns.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "console/format.h"
#include "console/pc.h"
#include "diagnostics/memory/expansion_state.h"
#include "diagnostics/memory/protected_mode_move.h"

namespace fdu {

namespace {

// A whole 64 KB bank. Moves are counted in words because 32768 fits in 16 bits and 65536 bytes
// would not.
constexpr size_t kWindowBytes = 2 * size_t{kWordsPerBank};
constexpr uint16_t kMarchingOffset = 0;

using WindowBytes = std::vector<uint8_t>;

// Low byte first, as the processor stores a word: 0929h becomes 29h, 09h.
void PutWord(WindowBytes& bytes, size_t word, uint16_t value) {
  bytes[2 * word] = static_cast<uint8_t>(value & 0xFF);
  bytes[2 * word + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t WordAt(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// The bank loop: from FirstBank up to and including LastBank, and bank 10h
// at the least.
template <typename Body>
bool ForEachBank(Body body) {
  // A size of 0 KB therefore still tests bank 10h. The body also gets the bank's number counted
  // from there, 2 for bank 12h, and ends the walk by returning false.
  const unsigned last = std::max<unsigned>(ExpansionData().LastBank, kFirstBank);
  for (unsigned bank = kFirstBank; bank <= last; ++bank) {
    if (!body(static_cast<uint8_t>(bank), bank - kFirstBank)) return false;
  }
  return true;
}

// The write window filled with these bytes.
void FillWriteWindow(const WindowBytes& bytes) {
  platform::Memory& memory = Pc().memory();
  const uint16_t segment = *ExpansionData().write_window;
  std::span<uint8_t> ram = memory.RamSpan(platform::FarPtr{segment, 0}.Linear(), kWindowBytes);
  if (!ram.empty()) {
    std::memcpy(ram.data(), bytes.data(), kWindowBytes);
    return;
  }
  // Reached when the window is not available as one span of RAM; the words then go through the
  // memory interface singly.
  for (size_t word = 0; word < kWordsPerBank; ++word) {
    memory.WriteWord({segment, static_cast<uint16_t>(2 * word)}, WordAt(&bytes[2 * word]));
  }
}

// Every word of the read window that differs from `expected` is an error of
// this bank.
void CompareReadWindow(uint8_t bank, const WindowBytes& expected) {
  platform::Memory& memory = Pc().memory();
  const uint16_t segment = *ExpansionData().read_window;
  std::span<uint8_t> ram = memory.RamSpan(platform::FarPtr{segment, 0}.Linear(), kWindowBytes);
  if (!ram.empty()) {
    // A good bank is settled by one comparison; the words are searched only when something
    // differs.
    if (std::memcmp(ram.data(), expected.data(), kWindowBytes) == 0) return;
    for (size_t word = 0; word < kWordsPerBank; ++word) {
      const uint16_t read = WordAt(&ram[2 * word]);
      const uint16_t want = WordAt(&expected[2 * word]);
      if (read != want) {
        if (RecordExpansionError(bank, static_cast<uint16_t>(2 * word), read, want)) {
          Teleprint("\rError!...");
        }
      }
    }
    return;
  }
  for (size_t word = 0; word < kWordsPerBank; ++word) {
    const uint16_t read = memory.ReadWord({segment, static_cast<uint16_t>(2 * word)});
    const uint16_t want = WordAt(&expected[2 * word]);
    if (read != want && RecordExpansionError(bank, static_cast<uint16_t>(2 * word), read, want)) {
      Teleprint("\rError!...");
    }
  }
}

// One move, its failure reported; true when it succeeded.
bool Move(MoveDirection direction, uint8_t bank, uint16_t words, uint16_t expected) {
  const uint8_t result = ExtMemBlockMove(direction, bank, words);
  if (result != kMoveOk) ReportFailedMove(result, bank, expected);
  return result == kMoveOk;
}

}  // namespace

uint16_t MarchingValue(int step) {
  // Ones fill the word from bit 0: step 0 gives 0001h, step 1 0003h, step 15 FFFFh.
  if (step < 16) return static_cast<uint16_t>((1u << (step + 1)) - 1);
  // Then zeros enter from bit 0, and the cast drops what leaves at the top: step 16 gives FFFEh,
  // step 30 8000h.
  return static_cast<uint16_t>(0xFFFFu << (step - 15));
}

void Teleprint(std::string_view text) {
  platform::Video& video = Pc().video();
  for (char c : text) video.Teletype(static_cast<uint8_t>(c));
}

// The messages are padded to 22 characters, so each fully covers another on the same line. The
// error is entered at offset 0 with the result in the high byte, result 1 as 0100h.
void ReportFailedMove(uint8_t result, uint8_t bank, uint16_t expected) {
  switch (result) {
    case kMoveParityError:
      Teleprint("\rMemory parity error.  ");
      break;
    case kMoveException:
      Teleprint("\rException error.      ");
      break;
    case kMoveGateA20Failed:
      Teleprint("\rGate A20 failed.      ");
      break;
    default:
      Teleprint("\rUnknown error.        ");
      break;
  }
  if (RecordExpansionError(bank, 0, static_cast<uint16_t>(result << 8), expected)) {
    Teleprint("\rError!...");
  }
}

void MarchingDataTest() {
  const ExpansionMemoryState& s = ExpansionData();
  platform::Memory& memory = Pc().memory();
  Teleprint("\r\nTesting...");
  Teleprint("............... marching data pattern.");
  for (int step = 0; step < kMarchingValues; ++step) {
    const uint16_t v = MarchingValue(step);
    memory.WriteWord({*s.write_window, kMarchingOffset}, v);
    // Only the first word of bank 10h is used, and an error does not end the series.
    Move(MoveDirection::kWrite, kFirstBank, 1, v);
    Move(MoveDirection::kRead, kFirstBank, 1, v);
    const uint16_t read = memory.ReadWord({*s.read_window, kMarchingOffset});
    if (read != v && RecordExpansionError(kFirstBank, kMarchingOffset, read, v)) {
      Teleprint("\rError!...");
    }
  }
  Teleprint("\rFinished...");
}

void IncrementingPatternTest() {
  Teleprint("\r\nTesting...");
  Teleprint("............... incrementing pattern.");
  WindowBytes bytes(kWindowBytes);
  auto fill_for = [&bytes](unsigned k) {
    for (size_t i = 0; i < kWordsPerBank; ++i) PutWord(bytes, i, static_cast<uint16_t>(k + i));
  };
  // Every bank is written before the first is read. Word i holds i plus the bank's number, so a
  // bank overwritten through another bank's address would differ when read back.
  ForEachBank([&](uint8_t bank, unsigned k) {
    fill_for(k);
    FillWriteWindow(bytes);
    Move(MoveDirection::kWrite, bank, kWordsPerBank, static_cast<uint16_t>(k));
    return true;
  });
  const bool completed = ForEachBank([&](uint8_t bank, unsigned k) {
    // The buffer still holds the previous bank's values, so the expected ones are built again.
    fill_for(k);
    Move(MoveDirection::kRead, bank, kWordsPerBank, static_cast<uint16_t>(k));
    CompareReadWindow(bank, bytes);
    // Checked after the whole bank is compared, so all its differences are recorded before the
    // walk stops.
    return !ExpansionData().ErrorsThisPass;
  });
  if (completed) Teleprint("\rFinished...");
}

void FixedPatternTest() {
  const ExpansionMemoryState& s = ExpansionData();
  WindowBytes bytes(kWindowBytes);
  for (uint16_t pattern : s.PatternList) {
    if (pattern == kPatternSentinel) break;
    Teleprint("\r\nTesting...");
    Teleprint("............... running pattern is " + FormatHex(pattern, 4));
    for (size_t i = 0; i < kWordsPerBank; ++i) PutWord(bytes, i, pattern);
    // Once per pattern is enough, as all banks receive the same contents.
    FillWriteWindow(bytes);
    ForEachBank([&](uint8_t bank, unsigned) {
      Move(MoveDirection::kWrite, bank, kWordsPerBank, pattern);
      return true;
    });
    const bool completed = ForEachBank([&](uint8_t bank, unsigned) {
      Move(MoveDirection::kRead, bank, kWordsPerBank, pattern);
      CompareReadWindow(bank, bytes);
      return !s.ErrorsThisPass;
    });
    if (!completed) return;
    // "Finished..." is one character longer than "Testing..." and covers the first of the dots
    // after it; the pattern's name stays readable.
    Teleprint("\rFinished...");
  }
}

}  // namespace fdu
