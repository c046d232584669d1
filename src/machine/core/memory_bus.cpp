#include "machine/core/memory_bus.h"

#include <cstring>

namespace machine {

MemoryBus::MemoryBus() : bytes_(new uint8_t[kSize]()), pages_(kSize / kPageSize) {}

void MemoryBus::SetKind(uint32_t base, uint32_t size, PageInfo info) {
  for (uint32_t a = base; a < base + size && a < kSize; a += kPageSize) {
    PageInfo p = info;
    pages_[Page(a)] = p;
  }
}

void MemoryBus::MapRam(uint32_t base, uint32_t size) { SetKind(base, size, {Kind::kRam}); }
void MemoryBus::MapRom(uint32_t base, uint32_t size) { SetKind(base, size, {Kind::kRom}); }
void MemoryBus::MapDevice(uint32_t base, uint32_t size, MemoryDevice* device) {
  SetKind(base, size, {Kind::kDevice, device, base});
}
void MemoryBus::Unmap(uint32_t base, uint32_t size) { SetKind(base, size, {Kind::kNone}); }

uint8_t MemoryBus::Read(uint32_t address) {
  address = Wrap(address);
  const PageInfo& p = pages_[Page(address)];
  switch (p.kind) {
    case Kind::kRam:
    case Kind::kRom:
      return bytes_[address];
    case Kind::kDevice:
      return p.device->ReadMem(address - p.device_base);
    case Kind::kNone:
      break;
  }
  return 0xFF;
}

void MemoryBus::Write(uint32_t address, uint8_t value) {
  address = Wrap(address);
  const PageInfo& p = pages_[Page(address)];
  if (p.kind == Kind::kRam) {
    bytes_[address] = value;
  } else if (p.kind == Kind::kDevice) {
    p.device->WriteMem(address - p.device_base, value);
  }
}

void MemoryBus::Load(uint32_t address, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) bytes_[(address + i) & (kSize - 1)] = bytes[i];
}

std::span<uint8_t> MemoryBus::RamSpan(uint32_t address, size_t length) {
  if (length == 0 || address >= kSize || length > kSize - address) return {};
  for (uint32_t a = address & ~(kPageSize - 1); a < address + length; a += kPageSize) {
    if (pages_[Page(a)].kind != Kind::kRam) return {};
  }
  return {&bytes_[address], length};
}

}  // namespace machine
