#include "diagnostics/memory/expansion_state.h"

#include <algorithm>

#include "console/program_records.h"

namespace fdu {

namespace {

constexpr uint16_t kZeros = 0x0000;
constexpr uint16_t kOnes = 0xFFFF;
constexpr uint16_t kFives = 0x5555;
constexpr uint16_t kTens = 0xAAAA;
constexpr uint8_t kEntryMarker = 0x00;
constexpr uint8_t kBaseBank = 0x0F;
constexpr unsigned kHighestBank = 0xFF;

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

}  // namespace

ExpansionMemoryState& ExpansionData() { return CurrentRecords().Record<ExpansionMemoryState>(); }

void BuildPatternList() {
  ExpansionMemoryState& s = ExpansionData();
  const ExpansionTestOptions& o = s.options;
  size_t n = 0;
  auto add = [&](uint16_t pattern) { s.PatternList[n++] = pattern; };
  if (o.RunZeroOnes) {
    add(kZeros);
    add(kOnes);
  }
  if (o.RunFiveA) {
    add(kFives);
    add(kTens);
  }
  if (o.RunUserPattern) add(o.UserPattern);
  add(kPatternSentinel);
}

uint8_t LastBankFor(uint16_t test_size_kb) {
  // The BIOS may report more than the 15 MB an 80286 can address above 1 MB;
  // the bank number has eight bits, so the last bank there is FFh.
  return static_cast<uint8_t>(std::min(kBaseBank + unsigned{test_size_kb} / kBankKb, kHighestBank));
}

void EmptyErrorHistory() {
  ExpansionMemoryState& s = ExpansionData();
  s.ExpansionErrorHistory[0] = kHistoryEnd;
  // Emptied means the next error is the first entry again: appending behind
  // the marker would leave a list that shows none of them.
  s.history_position = 0;
}

bool RecordExpansionError(uint8_t bank, uint16_t offset, uint16_t read, uint16_t expected) {
  ExpansionMemoryState& s = ExpansionData();
  s.ErrorsThisPass = true;
  if (s.ExpansionErrorCount == 0xFFFF) return false;
  ++s.ExpansionErrorCount;
  if (s.history_position >= kHistoryEntries * kHistoryEntrySize) return false;
  uint8_t* entry = &s.ExpansionErrorHistory[s.history_position];
  entry[0] = kEntryMarker;
  entry[1] = bank;
  PutWord(entry + 2, offset);
  PutWord(entry + 4, read);
  PutWord(entry + 6, expected);
  s.history_position += kHistoryEntrySize;
  s.ExpansionErrorHistory[s.history_position] = kHistoryEnd;
  return true;
}

size_t HistoryEntryCount() {
  const ExpansionMemoryState& s = ExpansionData();
  size_t n = 0;
  while (n < kHistoryEntries && s.ExpansionErrorHistory[n * kHistoryEntrySize] != kHistoryEnd) ++n;
  return n;
}

ExpansionError HistoryEntry(size_t index) {
  const uint8_t* entry = &ExpansionData().ExpansionErrorHistory[index * kHistoryEntrySize];
  return {entry[1], GetWord(entry + 2), GetWord(entry + 4), GetWord(entry + 6)};
}

uint8_t FirstEntryBank() { return ExpansionData().ExpansionErrorHistory[1]; }

}  // namespace fdu
