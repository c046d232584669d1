// Protected mode through the platform calls, the way a memory test above
// 1 MB uses it: a resume pointer, a descriptor table, Gate A20 through the
// keyboard controller, CMOS shutdown code 0Ah, trap gates, PE through LMSW,
// one REP MOVS between two data descriptors, and the reset back to real
// mode in the middle of the program's own loops.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "machine/board/board.h"
#include "machine/system/machine.h"
#include "machine/system/power_on_loop.h"

namespace machine {
namespace {

using platform::FarPtr;

constexpr uint16_t kTables = 0x1000;       // GDT at 1000:0000, IDT at 1000:0200
constexpr uint16_t kGdtOperand = 0x0100;   // the LGDT operand
constexpr uint16_t kIdtOperand = 0x0180;   // the LIDT operand
constexpr uint16_t kIdtOffset = 0x0200;
constexpr uint16_t kWriteWindow = 0x2000;  // linear 20000h
constexpr uint16_t kReadWindow = 0x3000;   // linear 30000h
// Selectors, laid out as the BIOS block move table is.
constexpr uint16_t kSource = 0x10;
constexpr uint16_t kTarget = 0x18;
constexpr uint16_t kCode = 0x20;
constexpr uint8_t kData = 0x93;       // present, writable data
constexpr uint8_t kCodeAccess = 0x9B;  // present, readable code
constexpr uint8_t kTrapGate = 0x87;

enum class Width { kByte, kWord, kDoubleword };
enum class Direction { kWrite, kRead };

// The program's side: what it keeps between block moves.
class BlockMover {
 public:
  explicit BlockMover(platform::Platform& pc) : pc_(pc) {
    resume_ = pc_.cpu().InstallHandler([this] { ++resumes_; });
    // One exception exit for every gate, and one that knows its vector.
    for (uint8_t v = 0; v < 32; ++v) {
      gates_.push_back(pc_.cpu().InstallHandler([this, v] {
        result_ = 2;
        vectors_.push_back(v);
      }));
    }
  }

  void PutDescriptor(uint16_t selector, uint32_t base, uint16_t limit, uint8_t access) {
    platform::Memory& mem = pc_.memory();
    const uint16_t at = selector;
    mem.WriteWord({kTables, at}, limit);
    mem.WriteWord({kTables, static_cast<uint16_t>(at + 2)}, static_cast<uint16_t>(base));
    mem.WriteByte({kTables, static_cast<uint16_t>(at + 4)}, static_cast<uint8_t>(base >> 16));
    mem.WriteByte({kTables, static_cast<uint16_t>(at + 5)}, access);
    mem.WriteWord({kTables, static_cast<uint16_t>(at + 6)}, 0);
  }

  // What the test changes in a descriptor after the mover built the table.
  std::function<void(BlockMover&)> tamper;

  // direction, bank, word count -> 0 success, 2 exception, 3 Gate A20.
  int Move(Direction direction, uint8_t bank, uint16_t words, Width width) {
    platform::Memory& mem = pc_.memory();
    platform::Io& io = pc_.io();
    platform::Cpu& cpu = pc_.cpu();
    // Step 1: where the BIOS goes on after the reset.
    mem.WriteWord({0x40, 0x67}, resume_.offset);
    mem.WriteWord({0x40, 0x69}, resume_.segment);
    cpu.DisableInterrupts();
    // Step 2: the six descriptors.
    const uint32_t bank_base = static_cast<uint32_t>(bank) << 16;
    const uint32_t write_window = FarPtr{kWriteWindow, 0}.Linear();
    const uint32_t read_window = FarPtr{kReadWindow, 0}.Linear();
    PutDescriptor(0x00, 0, 0, 0);
    PutDescriptor(0x08, FarPtr{kTables, 0}.Linear(), 0xFFFF, kData);
    PutDescriptor(kSource, direction == Direction::kWrite ? write_window : bank_base, 0xFFFF,
                  kData);
    PutDescriptor(kTarget, direction == Direction::kWrite ? bank_base : read_window, 0xFFFF,
                  kData);
    PutDescriptor(kCode, static_cast<uint32_t>(gates_[0].segment) << 4, 0xFFFF, kCodeAccess);
    PutDescriptor(0x28, FarPtr{kTables, 0}.Linear(), 0xFFFF, kData);
    if (tamper) tamper(*this);
    // Step 3: Gate A20 on.
    if (!KbcWriteOutputPort(0xDF)) return Resume(3);
    // Step 4: the shutdown code, with NMI masked.
    io.Out(0x70, 0x8F);
    io.Out(0x71, 0x0A);
    // Step 5: the gates, the tables, PE and the jump into the code descriptor.
    result_ = 0;
    for (uint16_t v = 0; v < 32; ++v) {
      const uint16_t at = static_cast<uint16_t>(kIdtOffset + v * 8);
      mem.WriteWord({kTables, at}, gates_[v].offset);
      mem.WriteWord({kTables, static_cast<uint16_t>(at + 2)}, kCode);
      mem.WriteByte({kTables, static_cast<uint16_t>(at + 4)}, 0);
      mem.WriteByte({kTables, static_cast<uint16_t>(at + 5)}, kTrapGate);
      mem.WriteWord({kTables, static_cast<uint16_t>(at + 6)}, 0);
    }
    PutOperand(kIdtOperand, FarPtr{kTables, kIdtOffset}.Linear(), 32 * 8 - 1);
    PutOperand(kGdtOperand, FarPtr{kTables, 0}.Linear(), 6 * 8 - 1);
    cpu.LoadIdt({kTables, kIdtOperand});
    cpu.LoadGdt({kTables, kGdtOperand});
    cpu.LoadMsw(static_cast<uint16_t>(cpu.StoreMsw() | platform::Cpu::kMswProtectionEnable));
    in_protected_mode_ = (cpu.StoreMsw() & platform::Cpu::kMswProtectionEnable) != 0;
    // Step 6: the copy.
    bool copied = cpu.JumpFar(kCode);
    if (copied) {
      switch (width) {
        case Width::kByte:
          copied = cpu.RepMovsb({kSource, 0}, {kTarget, 0}, static_cast<uint16_t>(2 * words));
          break;
        case Width::kWord:
          copied = cpu.RepMovsw({kSource, 0}, {kTarget, 0}, words);
          break;
        case Width::kDoubleword:
          copied = cpu.RepMovsd({kSource, 0}, {kTarget, 0}, static_cast<uint16_t>((words + 1) / 2));
          break;
      }
    }
    // Step 7: the parity and channel checks (skipped after an exception).
    if (copied && (io.In(0x61) & 0xC0)) {
      const uint8_t b = io.In(0x61);
      io.Out(0x61, b | 0x0C);
      io.Out(0x61, b & 0xF3);
    }
    // Step 8: back to real mode by a reset of the processor.
    io.Out(0x64, 0xFE);
    cpu.Halt();
    return Resume(result_);
  }

  int resumes() const { return resumes_; }
  bool was_in_protected_mode() const { return in_protected_mode_; }
  const std::vector<uint8_t>& vectors() const { return vectors_; }

 private:
  // Step 9, after the resume routine or straight from a Gate A20 failure.
  int Resume(int result) {
    if (!KbcWriteOutputPort(0xDD) && result == 0) result = 3;
    pc_.io().Out(0x70, 0x0D);
    pc_.cpu().EnableInterrupts();
    return result;
  }
  bool KbcWriteOutputPort(uint8_t value) {
    auto wait = [&] {
      for (int i = 0; i < 1000; ++i) {
        if (!(pc_.io().In(0x64) & 0x02)) return true;
      }
      return false;
    };
    if (!wait()) return false;
    pc_.io().Out(0x64, 0xD1);
    if (!wait()) return false;
    pc_.io().Out(0x60, value);
    return wait();
  }
  void PutOperand(uint16_t at, uint32_t base, uint16_t limit) {
    pc_.memory().WriteWord({kTables, at}, limit);
    pc_.memory().WriteWord({kTables, static_cast<uint16_t>(at + 2)}, static_cast<uint16_t>(base));
    pc_.memory().WriteWord({kTables, static_cast<uint16_t>(at + 4)},
                           static_cast<uint16_t>(base >> 16));
  }

  platform::Platform& pc_;
  FarPtr resume_;
  std::vector<FarPtr> gates_;
  int resumes_ = 0;
  int result_ = 0;
  bool in_protected_mode_ = false;
  std::vector<uint8_t> vectors_;
};

Profile WithExtendedMemory() { return ParseProfile("[memory]\nextended_kb = 1024", "test"); }

TEST(ProtectedMode, ResetInTheMiddleOfNestedLoopsGoesOnWithTheCopiedData) {
  Machine m(WithExtendedMemory(), {}, nullptr);
  int moves = 0;
  int mismatches = 0;
  int resumes = 0;
  Program program = [&](platform::Platform& pc) {
    BlockMover mover(pc);
    const uint16_t patterns[] = {0x0001, 0xA55A};
    for (uint16_t pattern : patterns) {
      for (uint8_t bank = 0x10; bank <= 0x13; ++bank) {
        for (uint16_t i = 0; i < 256; ++i) {
          pc.memory().WriteWord({kWriteWindow, static_cast<uint16_t>(2 * i)},
                                static_cast<uint16_t>(pattern + bank + i));
        }
        EXPECT_EQ(mover.Move(Direction::kWrite, bank, 256, Width::kWord), 0);
        ++moves;
        EXPECT_TRUE(mover.was_in_protected_mode());
        // Back in real mode, interrupts on again, the loop's own state intact.
        EXPECT_EQ(pc.cpu().StoreMsw() & platform::Cpu::kMswProtectionEnable, 0);
        EXPECT_TRUE(pc.cpu().InterruptsEnabled());
      }
      for (uint8_t bank = 0x10; bank <= 0x13; ++bank) {
        EXPECT_EQ(mover.Move(Direction::kRead, bank, 256, Width::kByte), 0);
        ++moves;
        for (uint16_t i = 0; i < 256; ++i) {
          const uint16_t got = pc.memory().ReadWord({kReadWindow, static_cast<uint16_t>(2 * i)});
          if (got != static_cast<uint16_t>(pattern + bank + i)) ++mismatches;
        }
      }
    }
    resumes = mover.resumes();
    pc.dos().Exit(0x42);
  };
  EXPECT_EQ(RunPowerOnLoop(m, program), 0x42);
  EXPECT_EQ(moves, 16);
  EXPECT_EQ(resumes, 16);
  EXPECT_EQ(mismatches, 0);
  // The data really went above 1 MB: the bank at 1 MB holds the last pattern,
  // and the memory it would wrap onto without A20 does not.
  EXPECT_EQ(*m.board().memory().Raw(0x100000), static_cast<uint8_t>(0xA55A + 0x10));
  EXPECT_NE(*m.board().memory().Raw(0x000000), *m.board().memory().Raw(0x100000));
}

TEST(ProtectedMode, CopiesIntoExtendedMemoryShowTheHostTheBankTheyReach) {
  Machine m(WithExtendedMemory(), {}, nullptr);
  std::vector<MachineWork> seen;
  Program program = [&](platform::Platform& pc) {
    BlockMover mover(pc);
    // Below 1 MB the same moves are no memory test at work.
    const Nanos start = m.Now();
    while (m.Now() - start < 2 * WorkWatch::kLong) mover.Move(Direction::kWrite, 0x05, 0x8000, Width::kWord);
    seen.push_back(m.Screen().work);
    for (uint8_t bank = 0x10; m.Now() - start < 4 * WorkWatch::kLong; bank = bank == 0x1F ? 0x10 : bank + 1) {
      mover.Move(Direction::kWrite, bank, 0x8000, Width::kWord);
    }
    mover.Move(Direction::kRead, 0x17, 0x8000, Width::kWord);
    seen.push_back(m.Screen().work);
    pc.dos().Exit(0);
  };
  RunPowerOnLoop(m, program);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, MachineWork::Kind::kNone);
  EXPECT_EQ(seen[1].kind, MachineWork::Kind::kMemory);
  EXPECT_EQ(seen[1].bank, 0x17);
  EXPECT_GT(seen[1].elapsed, WorkWatch::kLong);
}

TEST(ProtectedMode, FaultsComeBackThroughTheirGates) {
  struct Case {
    const char* name;
    std::function<void(BlockMover&)> tamper;
    Width width;
    uint8_t vector;
    uint16_t error_code;
    uint32_t bytes_copied;
  };
  const Case cases[] = {
      {"beyond the source limit", [](BlockMover& b) { b.PutDescriptor(kSource, 0x20000, 0x00FF, kData); },
       Width::kWord, 13, 0x0000, 0x100},
      {"target read-only", [](BlockMover& b) { b.PutDescriptor(kTarget, 0x100000, 0xFFFF, 0x91); },
       Width::kWord, 13, 0x0000, 0},
      {"target not present", [](BlockMover& b) { b.PutDescriptor(kTarget, 0x100000, 0xFFFF, 0x13); },
       Width::kWord, 11, kTarget, 0},
      {"source a system descriptor",
       [](BlockMover& b) { b.PutDescriptor(kSource, 0x20000, 0xFFFF, 0x82); }, Width::kWord, 13,
       kSource, 0},
      {"32-bit move on an 80286", nullptr, Width::kDoubleword, 6, 0, 0},
  };
  for (const Case& c : cases) {
    Machine m(WithExtendedMemory(), {}, nullptr);
    int result = -1;
    std::vector<uint8_t> vectors;
    std::optional<Processor::Exception> exception;
    Program program = [&](platform::Platform& pc) {
      BlockMover mover(pc);
      for (uint16_t i = 0; i < 0x200; ++i) {
        pc.memory().WriteByte({kWriteWindow, i}, static_cast<uint8_t>(i | 1));
      }
      mover.tamper = c.tamper;
      result = mover.Move(Direction::kWrite, 0x10, 0x100, c.width);
      vectors = mover.vectors();
      exception = m.board().processor().last_exception();
      EXPECT_EQ(mover.resumes(), 1);
      pc.dos().Exit(0);
    };
    RunPowerOnLoop(m, program);
    EXPECT_EQ(result, 2) << c.name;
    EXPECT_EQ(vectors, std::vector<uint8_t>{c.vector}) << c.name;
    ASSERT_TRUE(exception.has_value()) << c.name;
    EXPECT_EQ(exception->error_code, c.error_code) << c.name;
    // The elements before the fault were copied, none after it.
    for (uint32_t i = 0; i < 0x200; ++i) {
      const uint8_t want = i < c.bytes_copied ? static_cast<uint8_t>(i | 1) : 0;
      ASSERT_EQ(*m.board().memory().Raw(0x100000 + i), want) << c.name << " at " << i;
    }
  }
}

TEST(ProtectedMode, OnlyAResetLeavesIt) {
  Machine m(WithExtendedMemory(), {}, nullptr);
  m.PowerOn();
  platform::Cpu& cpu = m.platform().cpu();
  EXPECT_EQ(cpu.StoreMsw(), 0xFFF0);  // the 80286's reserved bits read as ones
  cpu.LoadMsw(platform::Cpu::kMswProtectionEnable);
  cpu.LoadMsw(0);
  EXPECT_EQ(cpu.StoreMsw(), 0xFFF1);
}

TEST(ProtectedMode, AFaultWithNoUsableGateShutsDownAndResets) {
  // No IDT loaded in protected mode: the fault, then the double fault,
  // find no gate; the shutdown resets the processor as the AT's board
  // does, and a shutdown code 0Ah brings the program back.
  Machine m(WithExtendedMemory(), {}, nullptr);
  bool resumed = false;
  bool copied = true;
  Program program = [&](platform::Platform& pc) {
    FarPtr resume = pc.cpu().InstallHandler([&] { resumed = true; });
    pc.memory().WriteWord({0x40, 0x67}, resume.offset);
    pc.memory().WriteWord({0x40, 0x69}, resume.segment);
    pc.io().Out(0x70, 0x8F);
    pc.io().Out(0x71, 0x0A);
    pc.cpu().DisableInterrupts();
    pc.memory().WriteWord({kTables, kIdtOperand}, 0);
    pc.memory().WriteWord({kTables, kIdtOperand + 2}, 0);
    pc.memory().WriteWord({kTables, kIdtOperand + 4}, 0);
    pc.cpu().LoadIdt({kTables, kIdtOperand});
    pc.cpu().LoadMsw(platform::Cpu::kMswProtectionEnable);
    copied = pc.cpu().RepMovsd({kSource, 0}, {kTarget, 0}, 1);
    pc.dos().Exit(5);
  };
  EXPECT_EQ(RunPowerOnLoop(m, program), 5);
  EXPECT_FALSE(copied);
  EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace machine
