// The 24-bit physical address space: RAM, ROM, display memory and windows
// of devices, in 4 KB pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace machine {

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

  uint8_t Read(uint32_t address);
  void Write(uint32_t address, uint8_t value);
  // Writes regardless of the page kind (how the firmware image gets into ROM).
  void Load(uint32_t address, std::span<const uint8_t> bytes);
  // Direct access to the backing bytes when [address, address+length) is all RAM.
  std::span<uint8_t> RamSpan(uint32_t address, size_t length);
  // Backing bytes for peeking (display memory for the frontends); no checks of kind.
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

  std::unique_ptr<uint8_t[]> bytes_;
  std::vector<PageInfo> pages_;
  bool a20_ = false;
};

}  // namespace machine
