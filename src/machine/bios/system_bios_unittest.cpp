// INT 11h, 12h and 15h as programs see them.
#include <gtest/gtest.h>

#include <string>

#include "machine/bios/post.h"
#include "machine/core/real_mode_memory.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"

namespace machine {
namespace {

TEST(EquipmentWordTest, FollowsTheProfile) {
  struct Case {
    const char* profile;
    uint16_t word;
  };
  // The word packs its fields by bit: 0 for any diskette, 1 for the coprocessor, 4-5 the display,
  // 6-7 the drives less one, 9-11 the serial ports, 14-15 the printers. Monochrome sets both
  // display bits, so 63h becomes 73h; one drive without a coprocessor leaves 21h; an EGA has
  // display bits 00, so with no diskettes the low byte is just the coprocessor's 02h.
  const Case cases[] = {
      // Two diskettes, coprocessor, colour 80x25, two serial ports, one printer.
      {"", 0x4463},
      {"[display]\nadapter = \"monochrome\"\nrefresh_hz = 50.0\ndisplayed_lines = 350\n"
       "total_lines = 370",
       0x4473},
      {"[coprocessor]\npresent = false\n[diskette]\nb = \"none\"", 0x4421},
      {"[diskette]\na = \"none\"\nb = \"none\"\n[display]\nadapter = \"ega\"", 0x4402},
  };
  for (const Case& c : cases) {
    Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
    m.PowerOn();
    EXPECT_EQ(m.platform().bios().EquipmentWord(), c.word) << c.profile;
  }
}

TEST(SystemBiosTest, MemorySizesAndPortTables) {
  Machine m(ParseProfile("[memory]\nbase_kb = 512\nextended_kb = 2048", "test"), {}, nullptr);
  m.PowerOn();
  EXPECT_EQ(m.platform().bios().BaseMemoryKb(), 512);
  EXPECT_EQ(m.platform().bios().ExtendedMemoryKb(), 2048);
  // Segment 40h is the BIOS data area: POST leaves the serial port bases there from offset 00h and
  // the printer port bases from 08h, where programs look them up.
  EXPECT_EQ(RealModeMemory(m.board().memory()).Read16(0x40, 0x00), 0x3F8);
  EXPECT_EQ(RealModeMemory(m.board().memory()).Read16(0x40, 0x02), 0x2F8);
  EXPECT_EQ(RealModeMemory(m.board().memory()).Read16(0x40, 0x08), 0x378);
  EXPECT_EQ(RealModeMemory(m.board().memory()).Read8(0x40, 0x75), 1);  // hard disk C
  // The model byte in ROM, and ROM cannot be written.
  EXPECT_EQ(m.platform().memory().ReadPhysical(0xFFFFE), 0xFC);
  m.platform().memory().WritePhysical(0xFFFFE, 0x00);
  EXPECT_EQ(m.platform().memory().ReadPhysical(0xFFFFE), 0xFC);
}

TEST(SystemBiosTest, WaitTakesItsTimeWithTheTickRunning) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  uint32_t ticks = m.platform().bios().ReadTicks().ticks;
  Nanos start = m.Now();
  EXPECT_TRUE(m.platform().bios().Wait(1'000'000));
  EXPECT_GE(m.Now() - start, kSecond);
  // The wait is spent in steps of at most 1 ms, so interrupts get their turn; the 5 ms allow for
  // time spent around the wait itself.
  EXPECT_LT(m.Now() - start, kSecond + 5 * kMilli);
  // About 18.2 ticks a second kept counting while the BIOS waited.
  uint32_t passed = m.platform().bios().ReadTicks().ticks - ticks;
  // A second holds 18.2 tick periods, so 18 or 19 ticks fall in it, depending on where in a period
  // the wait begins.
  EXPECT_GE(passed, 18u);
  EXPECT_LE(passed, 19u);
}

// A descriptor table for INT 15h AH=87h at 0080:0000.
void PutDescriptor(Machine& m, uint16_t at, uint32_t base, uint16_t limit, uint8_t access) {
  // The layout must match what the block move reads: limit at +0, base at +2 to +4 with the low
  // byte first, access at +5. Bits 24-31 of the base are dropped by the casts, as a descriptor has
  // no room for them.
  RealModeMemory(m.board().memory()).Write16(0x80, at, limit);
  RealModeMemory(m.board().memory()).Write8(0x80, static_cast<uint16_t>(at + 2), static_cast<uint8_t>(base));
  RealModeMemory(m.board().memory()).Write8(0x80, static_cast<uint16_t>(at + 3), static_cast<uint8_t>(base >> 8));
  RealModeMemory(m.board().memory()).Write8(0x80, static_cast<uint16_t>(at + 4), static_cast<uint8_t>(base >> 16));
  RealModeMemory(m.board().memory()).Write8(0x80, static_cast<uint16_t>(at + 5), access);
}

TEST(BlockMoveTest, CopiesToExtendedMemoryAndRefusesBadTables) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  for (uint16_t i = 0; i < 16; ++i) RealModeMemory(m.board().memory()).Write8(0x2000, i, static_cast<uint8_t>(0xA0 + i));
  PutDescriptor(m, 0x10, 0x20000, 0xFFFF, 0x93);
  // The target lies just above 1 MB, so the copy lands there only with A20 on; with address bit 20
  // masked, 100010h would become 000010h.
  PutDescriptor(m, 0x18, 0x100010, 0xFFFF, 0x93);
  platform::BlockMoveResult ok = m.platform().bios().BlockMove({0x80, 0}, 8);
  EXPECT_FALSE(ok.carry);
  EXPECT_EQ(ok.ah, 0);
  // The move turns A20 on for itself only: the real-mode view still wraps.
  EXPECT_FALSE(m.board().memory().A20());
  m.board().memory().SetA20(true);
  EXPECT_EQ(m.platform().memory().ReadPhysical(0x100010), 0xA0);
  EXPECT_EQ(m.platform().memory().ReadPhysical(0x10001F), 0xAF);
  // Eight words are 16 bytes, 100010h to 10001Fh; the next byte must still be 0, which shows that
  // the copy stops at its count.
  EXPECT_EQ(m.platform().memory().ReadPhysical(0x100020), 0x00);

  struct Bad {
    const char* what;
    uint32_t target;
    uint16_t limit;
    uint8_t access;
    uint16_t words;
  };
  // Each row breaks the table check or the memory check. Eight words need a limit of at least
  // 000Fh, so 000Eh is one byte short; the access byte must equal 93h exactly; FFFFF8h + 10h ends
  // at 1000008h, past the top of memory. 8001h words exceed the 8000h allowed, and their 10002h
  // bytes would not fit a 16-bit limit either.
  const Bad bad[] = {
      {"limit too small", 0x100010, 0x000E, 0x93, 8},
      {"wrong access byte", 0x100010, 0xFFFF, 0x92, 8},
      {"past 16 MB", 0xFFFFF8, 0xFFFF, 0x93, 8},
      {"more than 32K words", 0x100010, 0xFFFF, 0x93, 0x8001},
  };
  // Where nothing answers the move goes through: absent memory reads FFh.
  PutDescriptor(m, 0x10, 0x300000, 0xFFFF, 0x93);
  PutDescriptor(m, 0x18, 0x20000, 0xFFFF, 0x93);
  EXPECT_FALSE(m.platform().bios().BlockMove({0x80, 0}, 2).carry);
  // These bytes held A0h to A3h from the setup above, so FFFFh can only have come from the move.
  EXPECT_EQ(RealModeMemory(m.board().memory()).Read16(0x2000, 0), 0xFFFF);
  EXPECT_EQ(RealModeMemory(m.board().memory()).Read16(0x2000, 2), 0xFFFF);
  // The source is made valid again, so that each refusal below comes from the target descriptor or
  // the word count.
  PutDescriptor(m, 0x10, 0x20000, 0xFFFF, 0x93);

  for (const Bad& b : bad) {
    PutDescriptor(m, 0x18, b.target, b.limit, b.access);
    platform::BlockMoveResult r = m.platform().bios().BlockMove({0x80, 0}, b.words);
    EXPECT_TRUE(r.carry) << b.what;
    EXPECT_NE(r.ah, 0) << b.what;
  }
}

TEST(BlockMoveTest, MovesOverExtendedMemoryShowTheHostTheBankOnceTheyGoOnAWhile) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  PutDescriptor(m, 0x10, 0x20000, 0xFFFF, 0x93);
  PutDescriptor(m, 0x18, 0x150000, 0xFFFF, 0x93);
  const Nanos start = m.Now();
  // A full move of 8000h words consumes 32768 + 200 microseconds, so the clock advances by about
  // 33 ms a turn and the loop ends.
  while (m.Now() - start < WorkWatch::kLong) {
    EXPECT_EQ(m.Screen().work.kind, MachineWork::Kind::kNone);
    m.platform().bios().BlockMove({0x80, 0}, 0x8000);
  }
  // BlockMove notes the memory before it consumes its own time, so the loop's last move was noted
  // from a start still inside kLong. One more move is needed to be noted after it.
  m.platform().bios().BlockMove({0x80, 0}, 0x8000);
  MachineWork work = m.Screen().work;
  EXPECT_EQ(work.kind, MachineWork::Kind::kMemory);
  // The bank is the address in 64 KB units: 150000h gives 15h.
  EXPECT_EQ(work.bank, 0x15);
  EXPECT_GT(work.elapsed, WorkWatch::kLong);
  // Read back from the bank, the source tells it.
  PutDescriptor(m, 0x10, 0x1A0000, 0xFFFF, 0x93);
  // The target is now below the extended base and is not noted, which leaves the source as the
  // only end that can set the bank.
  PutDescriptor(m, 0x18, 0x20000, 0xFFFF, 0x93);
  m.platform().bios().BlockMove({0x80, 0}, 0x8000);
  EXPECT_EQ(m.Screen().work.bank, 0x1A);
  // Moves where no memory answers are no memory at work; the last one
  // above goes stale.
  PutDescriptor(m, 0x10, 0x300000, 0xFFFF, 0x93);
  // Neither end of these moves is noted: no RAM answers at 300000h, and 20000h is conventional
  // memory. Time passes without renewing the last note until it is older than kFresh.
  const Nanos stale = m.Now() + WorkWatch::kFresh;
  while (m.Now() <= stale) m.platform().bios().BlockMove({0x80, 0}, 0x8000);
  EXPECT_EQ(m.Screen().work.kind, MachineWork::Kind::kNone);
}

TEST(BlockMoveTest, ReportsAndClearsACheckTheMoveLatched) {
  struct Case {
    const char* kind;
    uint8_t ah;
  };
  // Both kinds of latch give the same status, 01h; the case without a fault shows that the status
  // comes from the latch and not from the move.
  for (const Case& c : {Case{"parity", 0x01}, Case{"channel_check", 0x01}, Case{"none", 0x00}}) {
    SCOPED_TRACE(c.kind);
    const std::string faults =
        std::string(c.kind) == "none"
            ? ""
            : "[[faults.memory]]\nkind = \"" + std::string(c.kind) +
                  "\"\naddress = 0x150000\nsize = 0x10000\n";
    Machine m(ParseProfile(faults, "test"), {}, nullptr);
    m.PowerOn();
    // The test pattern goes in with A20 on, since 150000h would otherwise fall on 050000h; A20 is
    // then turned off again so that the move has to raise it for itself.
    m.board().memory().SetA20(true);
    for (uint32_t i = 0; i < 16; ++i) m.platform().memory().WritePhysical(0x150000 + i, uint8_t(0x30 + i));
    m.board().memory().SetA20(false);
    m.platform().io().Out(0x61, 0x01);  // timer 2 gated on: the move must leave it so
    PutDescriptor(m, 0x10, 0x150000, 0xFFFF, 0x93);
    PutDescriptor(m, 0x18, 0x20000, 0xFFFF, 0x93);
    platform::BlockMoveResult r = m.platform().bios().BlockMove({0x80, 0}, 8);
    EXPECT_EQ(r.carry, c.ah != 0);
    EXPECT_EQ(r.ah, c.ah);
    EXPECT_EQ(m.platform().memory().ReadPhysical(0x20000), 0x30);  // the data was moved all the same
    EXPECT_EQ(m.platform().memory().ReadPhysical(0x2000F), 0x3F);
    // The mask CFh leaves out bits 4 and 5, the refresh toggle and timer 2's output, which change
    // on their own. With a parity latch the move keeps 01h of the value it read, writes 0Dh to
    // clear the latch and then 01h, so the timer gate survives.
    EXPECT_EQ(m.platform().io().In(0x61) & 0xCF, 0x01);  // no latch left, checks enabled again
  }
}

}  // namespace
}  // namespace machine
