// INT 13h on a whole machine: the calls go through the vector table to the
// disk BIOS, which works the diskette controller through its ports and the
// images in the state directory.
#include "machine/bios/disk_bios.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "machine/bios/bda.h"
#include "machine/core/real_mode_memory.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"
#include "machine/core/temp_directory.h"

namespace machine {
namespace {

constexpr platform::FarPtr kBuffer{0x2000, 0x0000};
constexpr uint8_t kA = 0x00, kB = 0x01, kC = 0x80;

class DiskBiosTest : public ::testing::Test {
 protected:
  void Boot(std::string_view toml = {}) {
    MachineOptions options;
    options.state_dir = dir_.path();
    m_ = std::make_unique<Machine>(ParseProfile(toml, "test.toml"), options, nullptr);
    m_->PowerOn();
  }
  platform::Disk& disk() { return m_->platform().disk(); }

  void Fill(size_t bytes, uint8_t seed) {
    for (size_t i = 0; i < bytes; ++i) {
      m_->platform().memory().WriteByte({kBuffer.segment, static_cast<uint16_t>(i)},
                             static_cast<uint8_t>(seed + i * 3));
    }
  }
  std::vector<uint8_t> Memory(size_t bytes) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bytes; ++i) {
      out.push_back(m_->platform().memory().ReadByte({kBuffer.segment, static_cast<uint16_t>(i)}));
    }
    return out;
  }
  std::vector<uint8_t> ImageBytes(const std::string& file, uint64_t at, size_t bytes) {
    std::ifstream in(dir_.File(file), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    std::vector<uint8_t> out(bytes);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(bytes));
    return out;
  }
  static platform::DiskPlace Hd(uint16_t cylinder, uint8_t head, uint8_t sector) {
    return {static_cast<uint8_t>(cylinder & 0xFF),
            static_cast<uint8_t>(((cylinder >> 2) & 0xC0) | sector), head};
  }

  TempDirectory dir_{"fdu-test-"};
  std::unique_ptr<Machine> m_;
};

TEST_F(DiskBiosTest, HardDiskTrackWriteLandsInTheImageAndReadsBack) {
  Boot();
  Fill(17 * 512, 0x11);
  platform::DiskResult w = disk().Write(kC, 17, Hd(300, 2, 1), kBuffer);
  EXPECT_FALSE(w.carry);
  EXPECT_EQ(w.al, 17);
  std::vector<uint8_t> written = Memory(17 * 512);
  EXPECT_EQ(ImageBytes("hdc.img", ((300ull * 4 + 2) * 17) * 512, 17 * 512), written);
  Fill(17 * 512, 0x99);
  platform::DiskResult r = disk().Read(kC, 17, Hd(300, 2, 1), kBuffer);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.al, 17);
  EXPECT_EQ(Memory(17 * 512), written);
}

TEST_F(DiskBiosTest, HardDiskParametersKeepTheLastCylinderForDiagnostics) {
  Boot();
  platform::DriveParameters p = disk().GetParameters(kC);
  EXPECT_FALSE(p.carry);
  EXPECT_EQ(p.last.ch, 0x65);        // cylinder 613 = 265h: low byte
  EXPECT_EQ(p.last.cl, 0x80 | 17);   // its bits 8-9, and 17 sectors
  EXPECT_EQ(p.last.dh, 3);
  EXPECT_EQ(p.dl, 1);
  EXPECT_EQ(disk().GetDiskType(kC).ah, 3);
  EXPECT_EQ(disk().GetDiskType(kC).sectors, 614u * 4 * 17);
  EXPECT_TRUE(disk().GetParameters(0x81).carry);
  EXPECT_EQ(disk().GetDiskType(0x81).ah, 0);
  // A transfer past the drive is refused, and the status call reports it.
  EXPECT_EQ(disk().Read(kC, 1, Hd(615, 0, 1), kBuffer).ah, 0x04);
  EXPECT_EQ(disk().Status(kC).al, 0x04);
}

TEST_F(DiskBiosTest, DefectiveSectorsFailReadsAsTheirDefectSaysAndWritesSucceed) {
  Boot(R"(
[[faults.hdc.sector]]
cylinder = 1
head = 1
sector = 5
failing_reads = 2
[[faults.hdc.sector]]
cylinder = 2
head = 2
sector = 9
unreadable = true
[[faults.hdc.sector]]
cylinder = 3
head = 0
sector = 2
flipped_bits = 0x01
)");
  Fill(17 * 512, 0x40);
  for (uint16_t c : std::to_array<uint16_t>({1, 2, 3})) {
    for (uint8_t h = 0; h < 4; ++h) EXPECT_FALSE(disk().Write(kC, 17, Hd(c, h, 1), kBuffer).carry);
  }
  struct Case {
    uint16_t cylinder;
    uint8_t head;
    std::vector<platform::DiskResult> attempts;
  };
  const Case cases[] = {
      {1, 1, {{true, 0x10, 4}, {true, 0x10, 4}, {false, 0, 17}, {false, 0, 17}}},
      {2, 2, {{true, 0x10, 8}, {true, 0x10, 8}, {true, 0x10, 8}, {true, 0x10, 8}, {true, 0x10, 8}}},
      {3, 0, {{false, 0, 17}}},
  };
  for (const Case& c : cases) {
    for (const platform::DiskResult& want : c.attempts) {
      platform::DiskResult got = disk().Read(kC, 17, Hd(c.cylinder, c.head, 1), kBuffer);
      SCOPED_TRACE(c.cylinder);
      EXPECT_EQ(got.carry, want.carry);
      EXPECT_EQ(got.ah, want.ah);
      EXPECT_EQ(got.al, want.al);
    }
  }
  // The flipped bit is in what was read, not in the image.
  uint8_t first = static_cast<uint8_t>(0x40 + 512 * 3);
  EXPECT_EQ(Memory(513)[512], first ^ 0x01);
  EXPECT_EQ(ImageBytes("hdc.img", ((3ull * 4 + 0) * 17 + 1) * 512, 1)[0], first);
}

// The hard disk format table: a flag byte and a sector number per slot.
void PutFormatTable(Machine& m, platform::FarPtr at, const std::vector<uint8_t>& order) {
  for (size_t slot = 0; slot < order.size(); ++slot) {
    m.platform().memory().WriteByte({at.segment, static_cast<uint16_t>(at.offset + slot * 2)}, 0x00);
    m.platform().memory().WriteByte({at.segment, static_cast<uint16_t>(at.offset + slot * 2 + 1)},
                         order[slot]);
  }
}

constexpr platform::FarPtr kTable{0x3000, 0x0000};
const std::vector<uint8_t> kInterleave3 = {1, 7, 13, 2, 8, 14, 3, 9, 15, 4, 10, 16, 5, 11, 17, 6, 12};

TEST_F(DiskBiosTest, HardDiskFormatLaysTheTrackDownInTheTablesOrderWithBlankSectors) {
  Boot();
  Fill(17 * 512, 0x5A);
  ASSERT_FALSE(disk().Write(kC, 17, Hd(7, 1, 1), kBuffer).carry);
  ASSERT_FALSE(disk().Write(kC, 17, Hd(7, 2, 1), kBuffer).carry);
  PutFormatTable(*m_, kTable, kInterleave3);
  platform::DiskResult f = disk().Format(kC, 17, Hd(7, 1, 0), kTable);
  EXPECT_FALSE(f.carry);
  EXPECT_EQ(f.ah, 0);
  EXPECT_EQ(m_->HardDiskSectorOrder(0, 7, 1), kInterleave3);
  EXPECT_EQ(ImageBytes("hdc.img", (7ull * 4 + 1) * 17 * 512, 17 * 512),
            std::vector<uint8_t>(17 * 512, 0));
  // The track beside it keeps its data and the order it left the factory with.
  EXPECT_EQ(ImageBytes("hdc.img", (7ull * 4 + 2) * 17 * 512, 17 * 512), Memory(17 * 512));
  std::vector<uint8_t> factory(17);
  for (uint8_t i = 0; i < 17; ++i) factory[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(m_->HardDiskSectorOrder(0, 7, 2), factory);
  EXPECT_TRUE(m_->HardDiskSectorOrder(1, 7, 2).empty());  // no drive D

  // A table that leaves sector 17 out lays down no ID for it: the sector is
  // then not found, by reads and writes alike, until a format names it again.
  std::vector<uint8_t> without_17 = kInterleave3;
  without_17[14] = 0;
  PutFormatTable(*m_, kTable, without_17);
  ASSERT_FALSE(disk().Format(kC, 17, Hd(7, 1, 0), kTable).carry);
  platform::DiskResult r = disk().Read(kC, 17, Hd(7, 1, 1), kBuffer);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ah, 0x04);
  EXPECT_EQ(r.al, 16);
  EXPECT_EQ(disk().Write(kC, 1, Hd(7, 1, 17), kBuffer).ah, 0x04);
  EXPECT_FALSE(disk().Read(kC, 16, Hd(7, 1, 1), kBuffer).carry);
  PutFormatTable(*m_, kTable, kInterleave3);
  ASSERT_FALSE(disk().Format(kC, 17, Hd(7, 1, 0), kTable).carry);
  EXPECT_FALSE(disk().Read(kC, 17, Hd(7, 1, 1), kBuffer).carry);
}

TEST_F(DiskBiosTest, DefectiveTracksFailTheirFormatsAsTheirDefectSaysAndKeepTheirData) {
  Boot(R"(
[[faults.hdc.track]]
cylinder = 12
head = 1
unformattable = true
[[faults.hdc.track]]
cylinder = 20
head = 3
failing_formats = 2
)");
  Fill(17 * 512, 0x33);
  ASSERT_FALSE(disk().Write(kC, 17, Hd(12, 1, 1), kBuffer).carry);
  ASSERT_FALSE(disk().Write(kC, 17, Hd(20, 3, 1), kBuffer).carry);
  PutFormatTable(*m_, kTable, kInterleave3);
  struct Case {
    uint16_t cylinder;
    uint8_t head;
    std::vector<bool> fails;  // attempt after attempt
  };
  const Case cases[] = {
      {12, 1, {true, true, true, true}},
      {20, 3, {true, true, false, false}},
      {20, 2, {false}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.fails.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << c.cylinder << "/" << int(c.head) << " attempt " << i);
      platform::DiskResult f = disk().Format(kC, 17, Hd(c.cylinder, c.head, 0), kTable);
      EXPECT_EQ(f.carry, c.fails[i]);
      EXPECT_EQ(f.ah, c.fails[i] ? 0xCC : 0x00);
    }
  }
  // The track that never formats still holds what was written on it, in
  // its old order; the one that took at last is blank.
  EXPECT_EQ(ImageBytes("hdc.img", (12ull * 4 + 1) * 17 * 512, 17 * 512), Memory(17 * 512));
  EXPECT_EQ(m_->HardDiskSectorOrder(0, 12, 1)[1], 2);
  EXPECT_EQ(ImageBytes("hdc.img", (20ull * 4 + 3) * 17 * 512, 17 * 512),
            std::vector<uint8_t>(17 * 512, 0));
  EXPECT_EQ(m_->HardDiskSectorOrder(0, 20, 3), kInterleave3);
}

TEST_F(DiskBiosTest, UnwritableSectorRefusesWritesAndLeavesItsBytesButReadsAndFormats) {
  Boot("[[faults.hdc.sector]]\ncylinder = 0\nhead = 0\nsector = 1\nunwritable = true\n");
  Fill(512, 0x77);
  // The sector as the image had it before: zero (a fresh image).
  platform::DiskResult w = disk().Write(kC, 2, Hd(0, 0, 1), kBuffer);
  EXPECT_TRUE(w.carry);
  EXPECT_EQ(w.ah, 0xCC);
  EXPECT_EQ(w.al, 0);
  EXPECT_EQ(ImageBytes("hdc.img", 0, 512), std::vector<uint8_t>(512, 0));
  // Sector 2 is writable as ever.
  EXPECT_FALSE(disk().Write(kC, 1, Hd(0, 0, 2), kBuffer).carry);
  EXPECT_FALSE(disk().Read(kC, 1, Hd(0, 0, 1), kBuffer).carry);
  EXPECT_EQ(Memory(512), std::vector<uint8_t>(512, 0));
  PutFormatTable(*m_, kTable, kInterleave3);
  EXPECT_FALSE(disk().Format(kC, 17, Hd(0, 0, 0), kTable).carry);
  EXPECT_EQ(ImageBytes("hdc.img", 512, 512), std::vector<uint8_t>(512, 0));
}

TEST_F(DiskBiosTest, TransfersTakeMemoryAsTheProcessorSeesIt) {
  // A stuck data bit in the buffer: the disk gets what memory reads back.
  Boot("[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x20064\nbit = 0\nstuck_at = 1\n");
  Fill(512, 0x40);
  const uint8_t written = m_->platform().memory().ReadByte({kBuffer.segment, 100});
  ASSERT_EQ(written & 0x01, 0x01);
  ASSERT_FALSE(disk().Write(kC, 1, Hd(9, 1, 1), kBuffer).carry);
  EXPECT_EQ(ImageBytes("hdc.img", (9ull * 4 + 1) * 17 * 512, 512)[100], written);

  // With Gate A20 off, FFFF:0010 is the bottom of memory, not the first
  // bytes above 1 MB: a sector written from there holds the interrupt
  // table, and reading it back there leaves the memory above 1 MB alone.
  MemoryBus& bus = m_->board().memory();
  bus.SetA20(true);
  for (uint32_t i = 0; i < 512; ++i) bus.Write(0x100000 + i, static_cast<uint8_t>(0x5A ^ i));
  bus.SetA20(false);
  std::vector<uint8_t> table;
  for (uint32_t i = 0; i < 512; ++i) table.push_back(bus.Read(i));
  constexpr platform::FarPtr kHigh{0xFFFF, 0x0010};
  ASSERT_FALSE(disk().Write(kC, 1, Hd(9, 2, 1), kHigh).carry);
  EXPECT_EQ(ImageBytes("hdc.img", (9ull * 4 + 2) * 17 * 512, 512), table);
  ASSERT_FALSE(disk().Read(kC, 1, Hd(9, 2, 1), kHigh).carry);
  bus.SetA20(true);
  for (uint32_t i = 0; i < 512; ++i) {
    ASSERT_EQ(bus.Read(0x100000 + i), static_cast<uint8_t>(0x5A ^ i)) << i;
  }
}

TEST_F(DiskBiosTest, DisketteReadsTheTrackUnderTheHeadTheControllerMoved) {
  Boot();
  EXPECT_FALSE(disk().Reset(kA).carry);
  EXPECT_FALSE(disk().SetMediaType(kA, 3).carry);
  Fill(15 * 512, 0x21);
  platform::DiskResult w = disk().Write(kA, 15, {5, 1, 1}, kBuffer);
  EXPECT_FALSE(w.carry) << std::hex << int(w.ah);
  std::vector<uint8_t> written = Memory(15 * 512);
  EXPECT_EQ(ImageBytes("fda.img", ((5ull * 2 + 1) * 15) * 512, 15 * 512), written);
  EXPECT_EQ(RealModeMemory(m_->board().memory()).Peek8(0x40, bda::kCurrentCylinder), 5);
  Fill(15 * 512, 0);
  EXPECT_FALSE(disk().Read(kA, 15, {5, 1, 1}, kBuffer).carry);
  EXPECT_EQ(Memory(15 * 512), written);
  // Past the last sector of the parameter table's track: AL says how far it got.
  platform::DiskResult past = disk().Read(kA, 4, {5, 13, 1}, kBuffer);
  EXPECT_EQ(past.ah, 0x04);
  EXPECT_EQ(past.al, 3);
  // A 360 KB media type on a 1.2 MB diskette finds no address marks.
  EXPECT_FALSE(disk().SetMediaType(kA, 2).carry);
  EXPECT_EQ(disk().Read(kA, 1, {5, 1, 0}, kBuffer).ah, 0x02);
  // The 360 KB drive cannot take a high density media type.
  EXPECT_EQ(disk().SetMediaType(kB, 3).ah, 0x0C);
}

TEST_F(DiskBiosTest, DriveWithoutTrack0ResetsButFailsEveryTransferWithSeekFailed) {
  Boot("[faults.fdb]\nno_track0 = true\n");
  EXPECT_FALSE(disk().Reset(kB).carry);
  EXPECT_EQ(disk().Read(kB, 9, {0, 1, 0}, kBuffer).ah, 0x40);
  EXPECT_EQ(disk().Status(kB).al, 0x40);
  EXPECT_FALSE(disk().Read(kA, 15, {0, 1, 0}, kBuffer).carry);  // A is fine
}

TEST_F(DiskBiosTest, DisketteTableThroughVector1EhAndTheDataAreaAfterPost) {
  Boot();
  platform::FarPtr table = m_->platform().dos().GetVector(0x1E);
  std::vector<uint8_t> bytes;
  for (uint16_t i = 0; i < 11; ++i) {
    bytes.push_back(m_->platform().memory().ReadByte({table.segment, static_cast<uint16_t>(table.offset + i)}));
  }
  EXPECT_EQ(bytes, std::vector<uint8_t>(DiskBios::kDefaultParameters.begin(),
                                        DiskBios::kDefaultParameters.end()));
  EXPECT_EQ(RealModeMemory(m_->board().memory()).Peek8(0x40, bda::kHardDiskCount), 1);
  platform::DriveParameters a = disk().GetParameters(kA);
  EXPECT_EQ(a.bl, 2);
  EXPECT_EQ(a.last.ch, 79);
  EXPECT_EQ(a.last.cl, 15);
  EXPECT_EQ(a.dl, 2);
  EXPECT_EQ(a.es_di, table);
  EXPECT_EQ(disk().GetDiskType(kA).ah, 2);
  EXPECT_EQ(disk().GetDiskType(kB).ah, 1);
  // Every controller interrupt sets bit 7 of 0040:003Eh through vector 0Eh.
  EXPECT_FALSE(disk().Reset(kA).carry);
  EXPECT_EQ(RealModeMemory(m_->board().memory()).Peek8(0x40, bda::kRecalibrateStatus) & 0x80, 0);  // the BIOS took it
}

TEST_F(DiskBiosTest, PostLeavesTheControllerReadyAndTheDrivesItFoundRecalibrated) {
  struct Case {
    const char* what;
    const char* toml;
    uint8_t recalibrated;  // 0040:003Eh
    Nanos post;            // the virtual time POST took
  };
  // A drive that is not there is not recalibrated; one without its track 0
  // sensor steps out twice as far as a recalibrate goes, 77 pulses of 6 ms
  // each at the rate after reset.
  const Case cases[] = {
      {"drives A and B", "", 0x03, 0},
      {"drive A alone", "[diskette]\nb = \"none\"\n", 0x01, 0},
      {"no diskette drives", "[diskette]\na = \"none\"\nb = \"none\"\n", 0x00, 0},
      {"B never finds track 0", "[faults.fdb]\nno_track0 = true\n", 0x01, 2 * 77 * 6 * kMilli},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot(c.toml);
    EXPECT_EQ(m_->platform().io().In(0x3F4), 0x80);  // ready for a command, nothing pending
    RealModeMemory bda(m_->board().memory());
    EXPECT_EQ(bda.Peek8(0x40, bda::kRecalibrateStatus), c.recalibrated);
    EXPECT_EQ(bda.Peek8(0x40, bda::kMotorStatus), 0);
    EXPECT_EQ(m_->board().irq_lines() & (1 << 6), 0);
    EXPECT_NEAR(static_cast<double>(m_->Now()), static_cast<double>(c.post), 100e3);
  }
}

TEST_F(DiskBiosTest, WrongSizedImageStopsTheMachineBeforePowerOn) {
  std::ofstream(dir_.File("hdc.img"), std::ios::binary) << "short";
  MachineOptions options;
  options.state_dir = dir_.path();
  EXPECT_THROW(Machine(DefaultProfile(), options, nullptr), DiskImageError);
  EXPECT_EQ(ImageBytes("hdc.img", 0, 5), (std::vector<uint8_t>{'s', 'h', 'o', 'r', 't'}));
}

}  // namespace
}  // namespace machine
