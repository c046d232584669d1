/*
 * Draws the list of installed equipment and asks the user whether it is right. EquipmentCheck
 * takes its figures from the BIOS, the BIOS data area, the startup facts, a display memory probe
 * and the multiport scan, then waits for Y or N. The answer becomes the discrepancy count, which
 * EquipmentErrorCount also exposes afterwards. ExtendedMemoryRead and BlockMoveBuffer work as a
 * pair: the first fills the shared buffer, the second copies it out.
 */
#include "systest/equipment_check.h"

#include <span>
#include <string>

#include "console/console_state.h"
#include "console/format.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/startup_facts.h"
#include "console/text.h"
#include "systest/bios_block_move.h"
#include "systest/equipment_items.h"
#include "systest/multiport_scan.h"

namespace fdu {

namespace {

constexpr uint8_t kProbeValue = 0x55;
constexpr platform::FarPtr kHardDiskCount{kBdaSegment, kBdaHardDiskCount};

// Lives on between checks; EquipmentCheck sets it back to 0 each time.
uint16_t& ErrorCount() {
  static uint16_t count = 0;
  return count;
}

// "(", five right-aligned digits, then the rest of the line.
std::string SizeLine(uint16_t kilobytes, std::string_view rest) {
  // Five digits hold every 16-bit value, up to 65535; 640 gives "(  640".
  std::array<uint8_t, 5> digits;
  FormatDecimalField(kilobytes, digits, 4);
  return "(" + std::string(digits.begin(), digits.end()) + std::string(rest);
}

void PrintCountLine(uint8_t row, unsigned count, std::string_view item) {
  PrintText(At(row, 10) + "(" + FormatHex(count, 1) + std::string(equipment_items::kCountSeparator) +
            std::string(item));
}

}  // namespace

uint16_t& EquipmentErrorCount() { return ErrorCount(); }

bool ExtendedMemoryRead(uint32_t source_base, uint16_t offset, uint16_t byte_count) {
  return BiosBlockMove(WindowAddress(source_base, offset), BlockMoveBufferAddress().Linear(),
                            byte_count);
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
  // The probe overwrites a byte that may be on the screen, so it is kept and written back whatever
  // the outcome.
  const uint8_t kept = memory.ReadByte(at);
  memory.WriteByte(at, kProbeValue);
  const bool answers = memory.ReadByte(at) == kProbeValue;
  memory.WriteByte(at, kept);
  return answers;
}

uint16_t EquipmentCheck() {
  ErrorCount() = 0;
  DrawFrame(kTestFrameHeight);
  PrintPlaced({1, 34, kPalFrame, " System Test "});
  Console().PaletteIndex = kPalBody;
  // Must come before the counts are gathered, since MultiportBoardCount reports what the scan
  // found.
  ScanMultiportBoards();

  using namespace equipment_items;
  PrintPlaced({3, 5, kPalEmphasis, kHeading});
  Console().PaletteIndex = kPalBody;
  platform::Bios& bios = Pc().bios();
  PrintText(At(5, 5) + SizeLine(bios.BaseMemoryKb(), kOnBoardMemory));
  PrintText(At(6, 5) + SizeLine(bios.ExtendedMemoryKb(), kExpansionMemory));

  const uint16_t equipment = bios.EquipmentWord();
  // The order has to match kCounted, as the index pairs each count with its name. The equipment
  // word holds the diskette drives less one in bits 6 and 7, so a field of 1 means two drives, and
  // a field of 0 is shown as 1.
  const std::array<unsigned, kCountedItems> counts = {
      DisplayMemoryAnswers(kMonochromeSegment) ? 1u : 0u,
      DisplayMemoryAnswers(kColourSegment) ? 1u : 0u,
      ((equipment >> 6) & 0x03u) + 1,
      Pc().memory().ReadByte(kHardDiskCount),
      (equipment >> 14) & 0x03u,
      (equipment >> 9) & 0x07u,
      (equipment >> 1) & 0x01u,
      Facts().FrontPanelPresent ? 1u : 0u,
      MultiportBoardCount(),
  };
  for (size_t item = 0; item < kCountedItems; ++item) {
    PrintCountLine(static_cast<uint8_t>(7 + item), counts[item], kCounted[item]);
  }

  PrintText(At(17, 5) + "Is the above system configuration correct?  (Y/N) ");
  RestoreCursorShape();
  // Only Y or N, in either case, leaves the loop; any other key sounds the bell and the question
  // stays.
  for (;;) {
    const uint8_t answer = WaitKey();
    if (answer == 'Y' || answer == 'y') {
      PrintText("Yes");
      break;
    }
    if (answer == 'N' || answer == 'n') {
      PrintText("No");
      // The count was reset above, so a "no" makes the result 1 and a "yes" leaves it at 0.
      ++ErrorCount();
      break;
    }
    Pc().video().Teletype(kBell);
  }
  return ErrorCount();
}

}  // namespace fdu
