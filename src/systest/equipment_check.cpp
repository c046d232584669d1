#include "systest/equipment_check.h"

#include <span>
#include <string>

#include "console/console_state.h"
#include "console/format.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/print.h"
#include "console/startup_facts.h"
#include "console/text.h"
#include "systest/multiport_scan.h"

namespace fdu {

namespace {

constexpr uint8_t kFrameHeight = 22;  // rows 1..24
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint8_t kProbeValue = 0x55;
constexpr platform::FarPtr kHardDiskCount{0x0040, 0x0075};
constexpr uint8_t kBell = 0x07;

// Offsets in the descriptor table of the move.
constexpr uint16_t kSourceDescriptor = 0x10;
constexpr uint16_t kTargetDescriptor = 0x18;
constexpr uint8_t kDataAccess = 0x93;  // present, data, writable

uint16_t& ErrorCount() {
  static uint16_t count = 0;
  return count;
}

void PutDescriptor(uint16_t at, uint32_t base, uint16_t limit) {
  platform::Memory& memory = Pc().memory();
  const platform::FarPtr table = BlockMoveTableAddress();
  auto put = [&](uint16_t offset, uint8_t value) {
    memory.WriteByte({table.segment, static_cast<uint16_t>(table.offset + at + offset)}, value);
  };
  put(0, static_cast<uint8_t>(limit & 0xFF));
  put(1, static_cast<uint8_t>(limit >> 8));
  put(2, static_cast<uint8_t>(base & 0xFF));
  put(3, static_cast<uint8_t>((base >> 8) & 0xFF));
  put(4, static_cast<uint8_t>((base >> 16) & 0xFF));
  put(5, kDataAccess);
}

void ClearTable() {
  const platform::FarPtr table = BlockMoveTableAddress();
  for (uint16_t i = 0; i < kBlockMoveTableSize; ++i) {
    Pc().memory().WriteByte({table.segment, static_cast<uint16_t>(table.offset + i)}, 0);
  }
}

// "(", five right-aligned digits, then the rest of the line.
std::string SizeLine(uint16_t kilobytes, std::string_view rest) {
  std::array<uint8_t, 5> digits;
  FormatDecimalField(kilobytes, digits, 4);
  return "(" + std::string(digits.begin(), digits.end()) + std::string(rest);
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0x0F]; }

void PrintCountLine(uint8_t row, unsigned count, std::string_view item) {
  PrintText(At(row, 10) + "(" + HexDigit(count) + ")  -  " + std::string(item));
}

}  // namespace

uint16_t& EquipmentErrorCount() { return ErrorCount(); }

bool ExtendedMemoryRead(uint32_t source_base, uint16_t offset, uint16_t byte_count) {
  static constexpr std::string_view kError = "\r\n-EXTENDED MEMORY TRANSFER ERROR!!!!!!!$";
  const uint32_t source =
      (source_base & 0xFF0000) | static_cast<uint16_t>((source_base & 0xFFFF) + offset);
  ClearTable();
  PutDescriptor(kSourceDescriptor, source, byte_count);
  PutDescriptor(kTargetDescriptor, BlockMoveBufferAddress().Linear(), byte_count);
  const platform::BlockMoveResult result =
      Pc().bios().BlockMove(BlockMoveTableAddress(), static_cast<uint16_t>(byte_count / 2));
  if (result.carry) {
    Pc().dos().WriteString(
        std::span(reinterpret_cast<const uint8_t*>(kError.data()), kError.size()));
  }
  return !result.carry;
}

std::array<uint8_t, kBlockMoveBufferSize> BlockMoveBuffer() {
  std::array<uint8_t, kBlockMoveBufferSize> bytes;
  const platform::FarPtr buffer = BlockMoveBufferAddress();
  for (uint16_t i = 0; i < kBlockMoveBufferSize; ++i) {
    bytes[i] = Pc().memory().ReadByte({buffer.segment, static_cast<uint16_t>(buffer.offset + i)});
  }
  return bytes;
}

bool DisplayMemoryAnswers(uint16_t segment) {
  platform::Memory& memory = Pc().memory();
  const platform::FarPtr at{segment, 0};
  const uint8_t kept = memory.ReadByte(at);
  memory.WriteByte(at, kProbeValue);
  const bool answers = memory.ReadByte(at) == kProbeValue;
  memory.WriteByte(at, kept);
  return answers;
}

uint16_t EquipmentCheck() {
  ErrorCount() = 0;
  DrawFrame(kFrameHeight);
  PrintPlaced({1, 34, kPalFrame, " System Test "});
  Console().PaletteIndex = kPalBody;
  ScanMultiportBoards();

  PrintPlaced({3, 5, kPalEmphasis, "Equipment Installed"});
  Console().PaletteIndex = kPalBody;
  platform::Bios& bios = Pc().bios();
  PrintText(At(5, 5) + SizeLine(bios.BaseMemoryKb(), "k)  -  On Board Memory"));
  PrintText(At(6, 5) + SizeLine(bios.ExtendedMemoryKb(), "k)  -  Expansion Memory"));

  const uint16_t equipment = bios.EquipmentWord();
  PrintCountLine(7, DisplayMemoryAnswers(kMonochromeSegment) ? 1 : 0, "Monochrome Display Adapter");
  PrintCountLine(8, DisplayMemoryAnswers(kColourSegment) ? 1 : 0, "Graphics Display Adapter");
  PrintCountLine(9, ((equipment >> 6) & 0x03) + 1, "Diskette Drives");
  PrintCountLine(10, Pc().memory().ReadByte(kHardDiskCount), "Hard Disk Drives");
  PrintCountLine(11, (equipment >> 14) & 0x03, "Parallel Ports");
  PrintCountLine(12, (equipment >> 9) & 0x07, "Serial Ports");
  PrintCountLine(13, (equipment >> 1) & 0x01, "Math Coprocessor");
  PrintCountLine(14, Facts().FrontPanelPresent ? 1 : 0, "LCD Panel");
  PrintCountLine(15, MultiportBoardCount(), "Multiport Adapters");

  PrintText(At(17, 5) + "Is the above system configuration correct?  (Y/N) ");
  RestoreCursorShape();
  for (;;) {
    const uint8_t answer = WaitKey();
    if (answer == 'Y' || answer == 'y') {
      PrintText("Yes");
      break;
    }
    if (answer == 'N' || answer == 'n') {
      PrintText("No");
      ++ErrorCount();
      break;
    }
    Pc().video().Teletype(kBell);
  }
  return ErrorCount();
}

}  // namespace fdu
