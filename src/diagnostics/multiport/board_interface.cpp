#include "diagnostics/multiport/board_interface.h"

#include <array>
#include <span>
#include <string_view>

#include "console/format.h"
#include "console/pc.h"
#include "console/program_records.h"
#include "systest/bios_block_move.h"
#include "systest/program_data.h"

namespace fdu {

namespace {

constexpr uint16_t kQueueWordsSize = 8;
constexpr uint16_t kMessageSize = 4;
constexpr uint16_t kSharedRamEnd = kBoardSharedRam + kBoardSharedRamSize;
constexpr uint8_t kErrorReport = 0x06;
constexpr uint8_t kChannelError = 0x02;
constexpr uint8_t kHandshakeError = 0x03;
// Delay D: 65,534 passes of a loop of six PUSH/POP pairs (3 + 5 cycles each
// on the 286) and its LOOP (8 cycles): about 0.45 s at 8 MHz.
constexpr uint32_t kDelayPasses = 65534;
constexpr uint32_t kDelayCyclesPerPass = 6 * (3 + 5) + 8;
// The buffer loops: REP STOSB fills, a LODSB/CMP/JNE/LOOP compare.
constexpr uint32_t kFillCyclesPerByte = 4;
constexpr uint32_t kCompareCyclesPerByte = 20;

constexpr std::string_view kRates = "300   600   1200  2400  4800  9600  19,20038,40076,800";
constexpr size_t kRateWidth = 6;
static_assert(kRates.size() == 9 * kRateWidth);
constexpr uint8_t kRateCount = 9;

struct BoardInterfaceState {
  uint32_t window_base = 0;
};

BoardInterfaceState& State() { return CurrentRecords().Record<BoardInterfaceState>(); }

// The buffer as one view of RAM, or empty where memory faults sit in it (then
// it is reached byte by byte, as the processor would).
std::span<uint8_t> BufferView(uint16_t count) {
  return Pc().memory().RamSpan(MultiportBufferAddress().Linear(), count);
}

uint16_t BufferWord(uint16_t index) {
  return static_cast<uint16_t>(HostBufferByte(index) |
                               (HostBufferByte(static_cast<uint16_t>(index + 1)) << 8));
}

}  // namespace

void SelectBoard(uint32_t window_base) { State().window_base = window_base; }

void BoardMove(MoveDirection direction, uint16_t offset, uint16_t byte_count) {
  const uint32_t window = WindowAddress(State().window_base, offset);
  const uint32_t buffer = MultiportBufferAddress().Linear();
  if (direction == MoveDirection::kToBoard) {
    BiosBlockMove(buffer, window, byte_count);
  } else {
    BiosBlockMove(window, buffer, byte_count);
  }
}

void SendBoardCommand(uint8_t command) {
  // The command byte at FDFFh and FFh at FE00h are neighbours: one move of
  // two bytes writes both, the doorbell last.
  SetHostBufferByte(0, command);
  SetHostBufferByte(1, 0xFF);
  BoardMove(MoveDirection::kToBoard, kBoardCommand, 2);
}

void BoardDelay() { Pc().cpu().Spin(kDelayPasses, kDelayCyclesPerPass); }

bool WaitBoard(uint16_t offset, uint8_t expected, uint16_t polls) {
  for (uint16_t i = 0; i < polls; ++i) {
    BoardDelay();
    BoardMove(MoveDirection::kFromBoard, offset, 2);
    if (HostBufferByte(0) == expected) return true;
  }
  return false;
}

uint8_t HostBufferByte(uint16_t index) {
  const platform::FarPtr at = MultiportBufferAddress();
  return Pc().memory().ReadByte({at.segment, static_cast<uint16_t>(at.offset + index)});
}

void SetHostBufferByte(uint16_t index, uint8_t value) {
  const platform::FarPtr at = MultiportBufferAddress();
  Pc().memory().WriteByte({at.segment, static_cast<uint16_t>(at.offset + index)}, value);
}

void FillHostBuffer(uint16_t count, const BytePattern& byte_at) {
  const std::span<uint8_t> view = BufferView(count);
  if (view.empty()) {
    for (uint16_t i = 0; i < count; ++i) SetHostBufferByte(i, byte_at(i));
    return;
  }
  for (uint16_t i = 0; i < count; ++i) view[i] = byte_at(i);
  Pc().cpu().Spin(count, kFillCyclesPerByte);
}

std::vector<uint16_t> HostBufferMismatches(uint16_t count, const BytePattern& byte_at) {
  std::vector<uint16_t> mismatches;
  const std::span<uint8_t> view = BufferView(count);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t read = view.empty() ? HostBufferByte(i) : view[i];
    if (read != byte_at(i)) mismatches.push_back(i);
  }
  if (!view.empty()) Pc().cpu().Spin(count, kCompareCyclesPerByte);
  return mismatches;
}

std::vector<BoardMessage> ReadBoardMessages() {
  BoardMove(MoveDirection::kFromBoard, kBoardQueueWords, kQueueWordsSize);
  const uint16_t end = BufferWord(4);    // W2
  const uint16_t start = BufferWord(6);  // W3
  if (end == start) return {};
  // The board gives the queue as window offsets; the host buffer holds only
  // the shared RAM. A queue that does not lie inside it cannot be read, and
  // says the board is broken.
  const bool start_inside = start >= kBoardSharedRam && start + kMessageSize <= kSharedRamEnd;
  const bool end_inside = end >= kBoardSharedRam && end <= kSharedRamEnd;
  if (!start_inside || !end_inside) return {BoardMessage{}};
  BoardMove(MoveDirection::kFromBoard, kBoardSharedRam, kBoardSharedRamSize);
  std::vector<BoardMessage> messages;
  uint32_t at = start;
  do {
    const auto index = static_cast<uint16_t>(at - kBoardSharedRam);
    messages.push_back({HostBufferByte(index), HostBufferByte(static_cast<uint16_t>(index + 1)),
                        HostBufferByte(static_cast<uint16_t>(index + 2)),
                        HostBufferByte(static_cast<uint16_t>(index + 3))});
    at += kMessageSize;
  } while (at < end && at + kMessageSize <= kSharedRamEnd);
  return messages;
}

MessageClass ClassifyMessage(const BoardMessage& message) {
  if (message.type != kErrorReport) return MessageClass::kUnrecognised;
  switch (message.code) {
    case 0x00:
      return MessageClass::kCode0;
    case 0x01:
      return MessageClass::kCode1;
    case kChannelError:
      return MessageClass::kChannel;
    case kHandshakeError:
      return MessageClass::kHandshake;
    default:
      return MessageClass::kUnrecognised;
  }
}

std::string MessageDetailText(const BoardMessage& message) {
  const std::string port = FormatHex(message.port, 2);
  switch (ClassifyMessage(message)) {
    case MessageClass::kChannel: {
      // A rate the table does not have is shown as unknown rather than read
      // from past its end.
      const std::string rate =
          message.baud_index < kRateCount
              ? std::string(kRates.substr(message.baud_index * kRateWidth, kRateWidth))
              : std::string(kRateWidth, '?');
      return "\r\n-ERROR:  Channel (transmit/receive) error on PORT=" + port +
             ", BAUD RATE=" + rate + " $";
    }
    case MessageClass::kHandshake:
      return "\r\n-ERROR:  Handshake error on PORT=" + port + "$";
    default:
      return "\r\n-ERROR:  Unknown message encountered???????$";
  }
}

}  // namespace fdu
