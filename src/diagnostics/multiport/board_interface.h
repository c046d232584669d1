// The host's side of the multiport board window protocol: moves between the
// host buffer and the window of the board under test, commands, waits on
// the board's answers, and the messages the firmware leaves in its queue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fdu {

// Window offsets.
inline constexpr uint16_t kBoardSharedRam = 0x4000;
inline constexpr uint16_t kBoardSharedRamSize = 0xBE00;  // up to FDFFh
inline constexpr uint16_t kBoardQueueWords = 0xFD88;     // W0..W3; W2 end, W3 start
inline constexpr uint16_t kBoardStatus = 0xFDFE;
inline constexpr uint16_t kBoardCommand = 0xFDFF;
inline constexpr uint16_t kBoardLoopBackDone = 0xFFF0;

// Commands and the answers that complete them.
inline constexpr uint8_t kBoardStandBy = 0x00;  // before the host-side RAM test
inline constexpr uint8_t kBoardWakeUp = 0x01;
inline constexpr uint8_t kBoardLoopBack = 0x02;
inline constexpr uint8_t kBoardReset = 0xFF;
inline constexpr uint8_t kBoardSleeping = 0x00;  // status after the reset
inline constexpr uint8_t kBoardAwake = 0x01;     // status after the wake-up
inline constexpr uint8_t kBoardLoopBackComplete = 0x4E;
inline constexpr uint16_t kResetPolls = 100;
inline constexpr uint16_t kWakeUpPolls = 100;
inline constexpr uint16_t kLoopBackPolls = 200;

enum class MoveDirection : uint8_t { kToBoard, kFromBoard };

// The board the moves go to: its window base (bank x 10000h + low word).
void SelectBoard(uint32_t window_base);
// Copies `byte_count` bytes (even) between the start of the host buffer and
// the window at `offset`. A failed move writes its line and leaves the
// buffer as it was.
void BoardMove(MoveDirection direction, uint16_t offset, uint16_t byte_count);
// The command byte and FFh over the identification, in one move.
void SendBoardCommand(uint8_t command);
// Up to `polls` times: delay D, then the two bytes at `offset`; true as soon
// as the first is `expected`.
bool WaitBoard(uint16_t offset, uint8_t expected, uint16_t polls);
// Delay D: 65,534 passes of six push/pop pairs.
void BoardDelay();

// The host buffer, byte by byte (kMultiportBufferSize bytes).
uint8_t HostBufferByte(uint16_t index);
void SetHostBufferByte(uint16_t index, uint8_t value);
// Fills the first `count` bytes of the host buffer with `byte_at(i)`, and
// gives the indices where the buffer does not hold `byte_at(i)`.
using BytePattern = std::function<uint8_t(uint16_t index)>;
void FillHostBuffer(uint16_t count, const BytePattern& byte_at);
std::vector<uint16_t> HostBufferMismatches(uint16_t count, const BytePattern& byte_at);

// One four-byte message of the queue.
struct BoardMessage {
  uint8_t type = 0;
  uint8_t port = 0;
  uint8_t code = 0;
  uint8_t baud_index = 0;
  friend bool operator==(const BoardMessage&, const BoardMessage&) = default;
};

enum class MessageClass : uint8_t { kCode0, kCode1, kChannel, kHandshake, kUnrecognised };

// The queue as the board leaves it; empty when W2 equals W3. A queue whose
// start or end lies outside the shared RAM is taken as one unrecognised
// message: the program never reads past the buffer the RAM was copied into.
std::vector<BoardMessage> ReadBoardMessages();
MessageClass ClassifyMessage(const BoardMessage& message);
// The detail line of a message, starting on a new line, for DOS output.
std::string MessageDetailText(const BoardMessage& message);

}  // namespace fdu
