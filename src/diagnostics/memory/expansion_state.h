// The expansion memory test's records: the options the dialogue sets, the
// pattern list, the error count and history, the windows in the buffer
// start-up reserved, and the code the block moves come back through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace fdu {

inline constexpr uint8_t kFirstBank = 0x10;  // the block at 1 MB
inline constexpr uint16_t kMaxTestSizeKb = 15232;  // 3B80h: the largest size the dialogue offers
inline constexpr uint16_t kBankKb = 64;
inline constexpr uint16_t kWordsPerBank = 32768;
inline constexpr uint16_t kPatternSentinel = 0x2424;
inline constexpr size_t kPatternListSize = 6;  // five patterns and the sentinel
inline constexpr size_t kHistoryEntries = 16;
inline constexpr size_t kHistoryEntrySize = 8;
inline constexpr uint8_t kHistoryEnd = 0xFF;

// What ExtMemBlockMove gives back.
enum BlockMoveResultCode : uint8_t {
  kMoveOk = 0,
  kMoveParityError = 1,
  kMoveException = 2,
  kMoveGateA20Failed = 3,
};

struct ExpansionTestOptions {
  uint16_t TestSizeKb = 0;
  uint8_t CpuType = '2';        // '2' 80286, '3' 80386
  uint8_t TransferWidth = '2';  // '1' 8-bit, '2' 16-bit, '3' 32-bit
  bool RunMarching = false;
  bool RunIncrementing = false;
  bool RunZeroOnes = false;
  bool RunFiveA = false;
  bool RunUserPattern = false;
  uint16_t UserPattern = 0;
  bool ParityCheck = false;
};

// One entry of the history as it lies in its bytes.
struct ExpansionError {
  uint8_t bank = 0;
  uint16_t offset = 0;
  uint16_t read = 0;
  uint16_t expected = 0;
  friend bool operator==(const ExpansionError&, const ExpansionError&) = default;
};

struct ExpansionMemoryState {
  ExpansionTestOptions options;
  std::array<uint16_t, kPatternListSize> PatternList{kPatternSentinel};
  uint16_t ExpansionErrorCount = 0;
  // An error was found since this start of the test. The count cannot say
  // so: in continuous testing it carries the earlier passes' errors, and it
  // stops at FFFFh.
  bool ErrorsThisPass = false;
  // 16 entries of 8 bytes and room for the end marker behind the last.
  // Before any error the first entry's bank byte names the first bank.
  std::array<uint8_t, kHistoryEntries * kHistoryEntrySize + 1> ExpansionErrorHistory{kHistoryEnd,
                                                                                      kFirstBank};
  size_t history_position = 0;  // byte offset of the next entry
  uint16_t IterationCount = 1;
  uint8_t LastBank = kFirstBank;
  // The write window is segment S, the read window S + 1 (16 bytes on).
  std::optional<uint16_t> write_window;
  std::optional<uint16_t> read_window;
  // Code addresses placed once per run of the program: the resume step and
  // the exception exit the trap gates lead to; the result the exit sets.
  std::optional<platform::FarPtr> resume_routine;
  std::optional<platform::FarPtr> exception_exit;
  uint8_t move_result = kMoveOk;
  // Where the move's tables lie in the data segment, found before the first
  // move: once LIDT has loaded the gates no DOS call can be made, as its
  // vector would be looked up among them.
  platform::FarPtr gdt, gdt_operand, idt_operand;
  uint32_t idt_base = 0;
  uint32_t data_base = 0;
};

ExpansionMemoryState& ExpansionData();

// PatternList from the options: 0000h/FFFFh, 5555h/AAAAh, the user's
// pattern, as chosen, then the sentinel.
void BuildPatternList();
// LastBank for a size: 0Fh + size / 64, at most bank FFh.
uint8_t LastBankFor(uint16_t test_size_kb);
// The end marker at the start; the count is left as it is.
void EmptyErrorHistory();
// Counts an error (up to FFFFh) and keeps the first 16 in the history.
// True when the entry went into the history.
bool RecordExpansionError(uint8_t bank, uint16_t offset, uint16_t read, uint16_t expected);
// The entries up to the end marker.
size_t HistoryEntryCount();
ExpansionError HistoryEntry(size_t index);
// The bank byte of the first entry's place. Emptying the history only puts
// the end marker over that entry's marker, so with nothing recorded this
// pass it still names the bank of the first entry an earlier pass kept.
uint8_t FirstEntryBank();

}  // namespace fdu
