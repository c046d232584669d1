/*
 * Resolves physical addresses through a table of 4 KB pages. Single reads and writes first fold
 * the address by the A20 setting, then the page kind picks the backing array or a device. A
 * parallel table marks pages touched by faults, so other RAM reads skip the fault list. Bulk
 * access goes through spans of fault-free RAM, which ignore A20; the block copy therefore checks
 * A20 itself before asking for them.
 */
#include "machine/core/memory_bus.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace machine {

MemoryBus::MemoryBus()
    : bytes_(new uint8_t[kSize]()), pages_(kSize / kPageSize), fault_pages_(kSize / kPageSize) {}

void MemoryBus::SetKind(uint32_t base, uint32_t size, PageInfo info) {
  // A partial last page is claimed whole: size 1800h from base 0 maps pages 0 and 1. Pages past 16
  // MB are dropped.
  for (uint32_t a = base; a < base + size && a < kSize; a += kPageSize) {
    PageInfo p = info;
    pages_[Page(a)] = p;
  }
}

void MemoryBus::MapRam(uint32_t base, uint32_t size) { SetKind(base, size, {Kind::kRam}); }
void MemoryBus::MapRom(uint32_t base, uint32_t size) { SetKind(base, size, {Kind::kRom}); }
void MemoryBus::MapDevice(uint32_t base, uint32_t size, MemoryDevice* device) {
  // Every page keeps the window's own base, so the device sees offsets from the start of its
  // window rather than of the page.
  SetKind(base, size, {Kind::kDevice, device, base});
}
void MemoryBus::Unmap(uint32_t base, uint32_t size) { SetKind(base, size, {Kind::kNone}); }

uint8_t MemoryBus::Read(uint32_t address) {
  address = Wrap(address);
  const PageInfo& p = pages_[Page(address)];
  switch (p.kind) {
    case Kind::kRam:
      return fault_pages_[Page(address)] ? ReadThroughFaults(address, bytes_[address])
                                         : bytes_[address];
    case Kind::kRom:
      return bytes_[address];
    case Kind::kDevice:
      return p.device->ReadMem(address - p.device_base);
    case Kind::kNone:
      break;
  }
  // An address nothing answers reads as all ones.
  return 0xFF;
}

void MemoryBus::Write(uint32_t address, uint8_t value) {
  address = Wrap(address);
  const PageInfo& p = pages_[Page(address)];
  // Writes to ROM and unmapped pages are dropped. RAM stores the byte as written even under a
  // fault, since faults act on reads only.
  if (p.kind == Kind::kRam) {
    bytes_[address] = value;
  } else if (p.kind == Kind::kDevice) {
    p.device->WriteMem(address - p.device_base, value);
  }
}

void MemoryBus::SetFaults(MemoryFaults faults) {
  faults_ = std::move(faults);
  std::fill(fault_pages_.begin(), fault_pages_.end(), false);
  for (const MemoryFault& f : faults_.entries) {
    if (f.size == 0 || f.address >= kSize) continue;
    // 64-bit, so address plus size cannot wrap. The end is exclusive: a 2-byte fault at 0FFFh ends
    // at 1001h and marks pages 0 and 1.
    const uint64_t end = std::min<uint64_t>(uint64_t{f.address} + f.size, kSize);
    for (uint64_t page = f.address >> kPageBits; page <= (end - 1) >> kPageBits; ++page) {
      fault_pages_[page] = true;
    }
  }
}

uint8_t MemoryBus::ReadThroughFaults(uint32_t address, uint8_t value) {
  bool parity = false;
  bool channel = false;
  for (const MemoryFault& f : faults_.entries) {
    if (address < f.address || address - f.address >= f.size) continue;
    switch (f.kind) {
      case MemoryFault::Kind::kStuckBit: {
        const uint8_t mask = static_cast<uint8_t>(1u << (f.bit & 7));
        // Works on the value so far, so overlapping faults add up in list order; bit 3 stuck at
        // one turns 00h into 08h.
        value = f.stuck_at_one ? (value | mask) : (value & static_cast<uint8_t>(~mask));
        break;
      }
      case MemoryFault::Kind::kParity:
        parity = true;
        break;
      case MemoryFault::Kind::kChannelCheck:
        channel = true;
        break;
    }
  }
  // Signalled after the list is done with: the board may run an NMI handler
  // from here, and that may read memory again.
  if (check_sink_) {
    if (parity) check_sink_(MemoryCheck::kParity);
    if (channel) check_sink_(MemoryCheck::kChannel);
  }
  return value;
}

void MemoryBus::Load(uint32_t address, std::span<const uint8_t> bytes) {
  // Wraps at 16 MB, whereas Fill stops there.
  for (size_t i = 0; i < bytes.size(); ++i) bytes_[(address + i) & (kSize - 1)] = bytes[i];
}

void MemoryBus::Fill(uint32_t address, size_t length, uint8_t value) {
  if (address >= kSize) return;
  std::memset(&bytes_[address], value, std::min<size_t>(length, kSize - address));
}

std::span<uint8_t> MemoryBus::RamSpan(uint32_t address, size_t length) {
  if (length == 0 || address >= kSize || length > kSize - address) return {};
  // Starts at the page boundary so the last page is not stepped over: 2 bytes at 1FFFh check pages
  // 1 and 2.
  for (uint32_t a = address & ~(kPageSize - 1); a < address + length; a += kPageSize) {
    if (pages_[Page(a)].kind != Kind::kRam) return {};
  }
  const uint64_t end = uint64_t{address} + length;
  for (const MemoryFault& f : faults_.entries) {
    if (f.size > 0 && f.address < end && address < uint64_t{f.address} + f.size) return {};
  }
  return {&bytes_[address], length};
}

bool MemoryBus::CopyRam(uint32_t target, uint32_t source, size_t length) {
  if (length == 0) return true;
  if (!a20_) {
    // With A20 off every address with bit 20 set reads elsewhere. Megabytes
    // alternate in bit 20, so a range within one megabyte has it for all of
    // its bytes or for none.
    constexpr uint32_t kA20 = 1u << 20;
    for (uint64_t first : {uint64_t{source}, uint64_t{target}}) {
      const uint64_t last = first + length - 1;
      if ((first >> 20) != (last >> 20) || (first & kA20) != 0) return false;
    }
  }
  // An overlapping target below the source may pass, because memmove then gives the same bytes as
  // a forward move.
  if (target > source && target - source < length) return false;
  std::span<uint8_t> from = RamSpan(source, length);
  std::span<uint8_t> to = RamSpan(target, length);
  if (from.empty() || to.empty()) return false;
  std::memmove(to.data(), from.data(), length);
  return true;
}

}  // namespace machine
