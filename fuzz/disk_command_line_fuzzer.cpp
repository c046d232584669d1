// The disk test's command line on any keys typed: each input byte as a key
// (printable characters, Enter, Backspace, Esc and the other control
// characters a user can type there), whatever commands, prompts and runs
// they make. Then Esc is pressed again and again, the way a user gets out:
// whatever the keys did, the disk test must have been left by then, and
// nothing typed may crash the utility or overrun a field.
//
// The test runs on the stand-in machine of the console's unit tests, not on
// the simulated one: its command line, its prompts and the bookkeeping of
// its runs are the same code either way, and on the stand-in an input costs
// microseconds where a machine's video BIOS alone takes milliseconds to
// draw the menu. The stand-in's disks answer INT 13h as drives of the
// machine would: a 360 KB drive A, a hard disk C of 6 cylinders and 2
// heads with a bad track, no B and no D; a diskette controller programmed
// through its ports takes commands but gives no results. The simulated disk
// BIOS and diskette controller have tests of their own.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/program_records.h"
#include "disktest/disk_output.h"
#include "disktest/disk_test.h"
#include "test_support/fake_pc.h"

namespace {

using fdu::test_support::FakeDisk;

constexpr size_t kMaxKeys = 96;
// As many as a user may need: each B of a line asks for bad tracks, and Esc
// at its prompt ends that B and lets the line go on, so a line of 32 B's
// takes 32; then the menu's own.
constexpr int kEscapes = fdu::kLineLength + 4;
constexpr uint8_t kEsc = 0x1B;
// A run that goes on once every key has been taken, looking for more, has
// not been left: after this many looks it is taken as stuck.
constexpr int kLooksAfterTheLastKey = 100'000;

struct Drive {
  uint8_t bios_drive;
  uint16_t cylinders;
  uint8_t heads;
  uint8_t sectors;
};
constexpr Drive kDrives[] = {{0x00, 40, 2, 9}, {0x80, 6, 2, 17}};
// Reads of hard disk C's cylinder 4, head 0 fail: an ECC error every time.
constexpr uint16_t kBadCylinder = 4;
constexpr uint8_t kBadHead = 0;

constexpr uint8_t kSectorNotFound = 0x04;
constexpr uint8_t kBadEcc = 0x10;
constexpr uint8_t kSeekFailed = 0x40;

const Drive* DriveOf(uint8_t bios_drive) {
  for (const Drive& d : kDrives) {
    if (d.bios_drive == bios_drive) return &d;
  }
  return nullptr;
}

platform::DiskResult Fail(uint8_t status) { return {true, status, 0}; }

// What INT 13h answers for a drive of kDrives.
platform::DiskResult Answer(const FakeDisk::Call& call) {
  const Drive* drive = DriveOf(call.drive);
  if (drive == nullptr) return FakeDisk::kNoDrive;
  const uint16_t cylinder = drive->bios_drive < 0x80 ? call.at.ch : call.cylinder();
  const uint8_t sector = call.at.cl & 0x3F;
  const uint8_t head = call.at.dh;
  switch (call.function) {
    case 0x02:  // read
    case 0x03:  // write
    case 0x04:  // verify
      if (cylinder >= drive->cylinders) return Fail(kSeekFailed);
      if (head >= drive->heads || sector == 0 || call.sectors == 0 ||
          sector + call.sectors - 1 > drive->sectors) {
        return Fail(kSectorNotFound);
      }
      if (call.function != 0x03 && drive->bios_drive == 0x80 && cylinder == kBadCylinder &&
          head == kBadHead) {
        return Fail(kBadEcc);
      }
      return FakeDisk::kDone;
    case 0x05:  // format
    case 0x0C:  // seek
      if (cylinder >= drive->cylinders) return Fail(kSeekFailed);
      if (head >= drive->heads) return Fail(kSectorNotFound);
      return FakeDisk::kDone;
    default:
      return FakeDisk::kDone;
  }
}

platform::DriveParameters Parameters(uint8_t bios_drive) {
  platform::DriveParameters p;
  const Drive* drive = DriveOf(bios_drive);
  if (drive == nullptr) {
    p.carry = true;
    p.ah = 0x01;
    return p;
  }
  const uint16_t last = static_cast<uint16_t>(drive->cylinders - 1);
  p.last = {static_cast<uint8_t>(last & 0xFF),
            static_cast<uint8_t>(drive->sectors | (last >> 8) << 6),
            static_cast<uint8_t>(drive->heads - 1)};
  p.dl = 1;
  return p;
}

// A run that looks for keys when there are none left.
struct Stuck {};

// The stand-in's DOS, typing at a pace: a read (the program waits for a
// key) takes the next key at once, but a run that only looks whether one
// was typed sees one at every kLooksPerKey-th look, as a run on the machine
// sees keys typed while it works. Once every key is gone, a run that goes on
// looking is stuck.
class TypingDos : public fdu::test_support::FakeDos {
 public:
  static constexpr int kLooksPerKey = 4;

  TypingDos(fdu::test_support::FakeKeyboard& keyboard, fdu::test_support::FakeVideo& video)
      : FakeDos(keyboard, video), keyboard_(keyboard) {}
  void Reset() {
    ResetRecords();
    looks_ = 0;
    empty_looks_ = 0;
  }
  bool InputStatus() override {
    if (keyboard_.keys_.empty()) {
      if (++empty_looks_ > kLooksAfterTheLastKey) throw Stuck{};
      return false;
    }
    if (++looks_ < kLooksPerKey) return false;
    looks_ = 0;
    return true;
  }

 private:
  fdu::test_support::FakeKeyboard& keyboard_;
  int looks_ = 0;
  int empty_looks_ = 0;
};

// The diskette controller: it takes every command byte (its main status
// register always asks for the next) and its interrupt has always just come,
// but it never gives a result, so the test's own recalibrations and seeks
// fail at once, as with a controller that has gone wrong; the INT 13h calls
// are answered by the disks above.
constexpr uint16_t kControllerStatusPort = 0x3F4;
constexpr uint8_t kTakesACommandByte = 0x80;
constexpr platform::FarPtr kSeekStatus{0x0040, 0x003E};
constexpr uint8_t kInterruptCame = 0x80;

// The stand-in's memory, with the controller's interrupt flag, and what an
// input wrote cleared again for the next: a megabyte made anew for each
// would cost more than the input.
class StandInMemory : public fdu::test_support::FakeMemory {
 public:
  uint8_t ReadByte(platform::FarPtr at) override {
    const uint8_t value = FakeMemory::ReadByte(at);
    return at.Linear() == kSeekStatus.Linear() ? value | kInterruptCame : value;
  }
  void WriteByte(platform::FarPtr at, uint8_t value) override {
    Touch(at.Linear(), 1);
    FakeMemory::WriteByte(at, value);
  }
  void WritePhysical(uint32_t address, uint8_t value) override {
    Touch(address, 1);
    FakeMemory::WritePhysical(address, value);
  }
  // RAM as the machine hands it out for fast fills and compares.
  std::span<uint8_t> RamSpan(uint32_t address, size_t length) override {
    if (length == 0 || address + length > bytes_.size()) return {};
    Touch(address, length);
    return std::span<uint8_t>(bytes_).subspan(address, length);
  }
  // Only the pages written are cleared: the vector table, the BIOS data
  // area and the test's buffers lie far apart, and zeroing everything
  // between them cost more than some inputs.
  void Clear() {
    for (size_t page = 0; page < kPages; ++page) {
      if (!written_[page]) continue;
      std::fill_n(bytes_.begin() + static_cast<ptrdiff_t>(page * kPageBytes), kPageBytes, 0);
    }
    written_.reset();
  }

 private:
  static constexpr size_t kPageBytes = 4096;
  static constexpr size_t kPages = (1 << 20) / kPageBytes;
  void Touch(uint32_t address, size_t length) {
    const size_t first = (address & 0xFFFFF) / kPageBytes;
    const size_t pages = (address % kPageBytes + length - 1) / kPageBytes;
    const size_t last = std::min(first + pages, kPages - 1);
    for (size_t page = first; page <= last; ++page) written_[page] = true;
  }
  // All of it at first: the memory is only known to be clear once cleared.
  std::bitset<kPages> written_ = std::bitset<kPages>().set();
};

class StandIn : public fdu::test_support::FakePc {
 public:
  StandIn() { Reset(); }
  // The machine as new, the run log and the DOS's records with it, and what
  // the last input made it keep let go of within the input: where an
  // input's allocations and frees do not match, libFuzzer runs it again and
  // searches the whole heap for leaks, at many times the input's cost.
  void Reset() {
    ResetAllButMemory();
    io_.in_ = [](uint16_t port) -> uint8_t {
      return port == kControllerStatusPort ? kTakesACommandByte : 0xFF;
    };
    disk_.answer_ = Answer;
    disk_.parameters_ = Parameters;
    typing_dos_.Reset();
    own_memory_.Clear();
  }
  platform::Dos& dos() override { return typing_dos_; }
  platform::Memory& memory() override { return own_memory_; }

 private:
  TypingDos typing_dos_{keyboard_, video_};
  StandInMemory own_memory_;
};

// The bytes that are keys a user types at the disk test: printable
// characters, Enter, Esc, Backspace, Ctrl-D (the test display on and off
// while a run goes on) and Ctrl-S. DOS gives each as its character.
bool IsTyped(uint8_t b) {
  return (b >= 0x20 && b <= 0x7E) || b == 0x0D || b == 0x1B || b == 0x08 || b == 0x04 ||
         b == 0x13;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StandIn pc;
  for (size_t i = 0; i < std::min(size, kMaxKeys); ++i) {
    if (IsTyped(data[i])) pc.PushKey(0, data[i]);
  }
  for (int i = 0; i < kEscapes; ++i) pc.PushKey(0x01, kEsc);
  {
    // A new run of the program, as F3 from its main menu enters the test.
    fdu::ProgramRecords records(pc);
    fdu::RecordsScope scope(records);
    try {
      fdu::DiskTest();
    } catch (const fdu::test_support::OutOfKeys&) {
      __builtin_trap();  // Esc did not get the user out: it waits for more keys
    } catch (const Stuck&) {
      __builtin_trap();  // a run that Esc did not end
    }
  }
  // Nothing one input leaves reaches the next.
  pc.Reset();
  return 0;
}
