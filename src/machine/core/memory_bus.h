// The 24-bit physical address space: RAM, ROM, display memory and windows
// of devices, in 4 KB pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace machine {

// A defect of the memory at a range of physical addresses. It acts on the
// RAM there (conventional, extended or display memory); ROM and device
// windows have no parity and no cells to stick.
struct MemoryFault {
  enum class Kind : uint8_t {
    kStuckBit,      // one data bit reads 0 or 1 whatever was written
    kParity,        // reads return the data but fail the parity check
    kChannelCheck,  // the card holding the memory signals an I/O channel check on a read
  };
  Kind kind = Kind::kParity;
  uint32_t address = 0;  // first byte
  uint32_t size = 1;     // bytes
  uint8_t bit = 0;       // stuck bit: which data bit, 0..7
  bool stuck_at_one = false;  // stuck bit: reads 1 rather than 0
  friend bool operator==(const MemoryFault&, const MemoryFault&) = default;
};

// The memory faults of a machine, as the profile's [[faults.memory]] lists them.
struct MemoryFaults {
  std::vector<MemoryFault> entries;
  friend bool operator==(const MemoryFaults&, const MemoryFaults&) = default;
};

// What a read of faulty memory signals to the board (the AT's PCK and IOCHCK).
enum class MemoryCheck : uint8_t { kParity, kChannel };

// A device that answers for a range of memory addresses itself.
class MemoryDevice {
 public:
  virtual ~MemoryDevice() = default;
  virtual uint8_t ReadMem(uint32_t offset) = 0;
  virtual void WriteMem(uint32_t offset, uint8_t value) = 0;
};

class MemoryBus {
 public:
  static constexpr uint32_t kSize = 1u << 24;
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPageSize = 1u << kPageBits;

  enum class Kind : uint8_t { kNone, kRam, kRom, kDevice };

  MemoryBus();

  // Ranges must be page aligned.
  void MapRam(uint32_t base, uint32_t size);
  void MapRom(uint32_t base, uint32_t size);
  void MapDevice(uint32_t base, uint32_t size, MemoryDevice* device);
  void Unmap(uint32_t base, uint32_t size);
  Kind KindAt(uint32_t address) const { return pages_[Page(address)].kind; }

  // Gate A20: off makes addresses wrap at 1 MB as on an 8086.
  void SetA20(bool enabled) { a20_ = enabled; }
  bool A20() const { return a20_; }

  // Faults act from now on; a read through one signals its check to `sink`
  // (on the AT: the latches of port 61h, and through them NMI).
  void SetFaults(MemoryFaults faults);
  const MemoryFaults& faults() const { return faults_; }
  void SetCheckSink(std::function<void(MemoryCheck)> sink) { check_sink_ = std::move(sink); }

  uint8_t Read(uint32_t address);
  void Write(uint32_t address, uint8_t value);
  // Writes regardless of the page kind (how the firmware image gets into ROM).
  void Load(uint32_t address, std::span<const uint8_t> bytes);
  // Sets the backing bytes regardless of the page kind and of faults (how
  // memory comes up blank at power-on).
  void Fill(uint32_t address, size_t length, uint8_t value);
  // Direct access to the backing bytes when [address, address+length) is all
  // RAM and holds no fault: a fast fill or compare must not step round one.
  std::span<uint8_t> RamSpan(uint32_t address, size_t length);
  // A string move of `length` bytes from `source` up to `target`, done at
  // once when both ranges are plain RAM without a fault and the Gate A20
  // setting cannot fold them; false (nothing copied) otherwise, and the
  // caller moves it byte by byte. A target just above an overlapping source
  // is left to the caller too: a forward move repeats what it copied there.
  bool CopyRam(uint32_t target, uint32_t source, size_t length);
  // Backing bytes for peeking (display memory for the frontends); no checks
  // of kind, and the bytes as stored, faults aside.
  const uint8_t* Raw(uint32_t address) const { return &bytes_[address & (kSize - 1)]; }

 private:
  struct PageInfo {
    Kind kind = Kind::kNone;
    MemoryDevice* device = nullptr;
    uint32_t device_base = 0;
  };
  static uint32_t Page(uint32_t address) { return (address & (kSize - 1)) >> kPageBits; }
  uint32_t Wrap(uint32_t address) const {
    address &= kSize - 1;
    return a20_ ? address : (address & ~(1u << 20));
  }
  void SetKind(uint32_t base, uint32_t size, PageInfo info);
  uint8_t ReadThroughFaults(uint32_t address, uint8_t value);

  std::unique_ptr<uint8_t[]> bytes_;
  std::vector<PageInfo> pages_;
  bool a20_ = false;
  MemoryFaults faults_;
  // Pages a fault touches: only reads there look at the list.
  std::vector<bool> fault_pages_;
  std::function<void(MemoryCheck)> check_sink_;
};

}  // namespace machine
