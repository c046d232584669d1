// INT 13h calls: registers loaded as a program loads them, the call made
// through the vector table.
#include "machine/calls/calls.h"
#include "machine/calls/costs.h"

namespace machine {

// Loads the full INT 13h register set whatever the function, so one path serves every method here
// except GetParameters and GetDiskType, which need registers that DiskResult does not carry.
platform::DiskResult DiskCalls::Call(uint8_t function, uint8_t drive, uint8_t al,
                                     platform::DiskPlace at, platform::FarPtr buffer) {
  Regs r;
  r.set_ah(function);
  r.set_al(al);
  // CH, CL and DH go in as given. By the BIOS convention CL holds the sector in bits 0-5 and
  // cylinder bits 8-9 on top: cylinder 300, sector 5 is CH = 2Ch, CL = 45h.
  r.set_ch(at.ch);
  r.set_cl(at.cl);
  r.set_dh(at.dh);
  r.set_dl(drive);
  r.es = buffer.segment;
  r.bx = buffer.offset;
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x13, r);
  return {r.cf, r.ah(), r.al()};
}

platform::DiskResult DiskCalls::Reset(uint8_t drive) { return Call(0x00, drive); }
platform::DiskResult DiskCalls::Status(uint8_t drive) { return Call(0x01, drive); }
platform::DiskResult DiskCalls::Read(uint8_t drive, uint8_t sectors, platform::DiskPlace at,
                                     platform::FarPtr buffer) {
  return Call(0x02, drive, sectors, at, buffer);
}
platform::DiskResult DiskCalls::Write(uint8_t drive, uint8_t sectors, platform::DiskPlace at,
                                      platform::FarPtr buffer) {
  return Call(0x03, drive, sectors, at, buffer);
}
platform::DiskResult DiskCalls::Verify(uint8_t drive, uint8_t sectors, platform::DiskPlace at) {
  return Call(0x04, drive, sectors, at);
}
platform::DiskResult DiskCalls::Format(uint8_t drive, uint8_t sectors, platform::DiskPlace at,
                                       platform::FarPtr table) {
  return Call(0x05, drive, sectors, at, table);
}

// Makes its own interrupt because the answer also fills BL, CX, DH, DL and ES:DI. DL goes in as
// the drive and is read back as a result.
platform::DriveParameters DiskCalls::GetParameters(uint8_t drive) {
  Regs r;
  r.set_ah(0x08);
  r.set_dl(drive);
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x13, r);
  return {r.cf, r.ah(), r.bl(), {r.ch(), r.cl(), r.dh()}, r.dl(), {r.es, r.di}};
}

platform::DiskResult DiskCalls::Seek(uint8_t drive, platform::DiskPlace at) {
  return Call(0x0C, drive, 0, at);
}
platform::DiskResult DiskCalls::TestReady(uint8_t drive) { return Call(0x10, drive); }
platform::DiskResult DiskCalls::Recalibrate(uint8_t drive) { return Call(0x11, drive); }
platform::DiskResult DiskCalls::ControllerDiagnostic(uint8_t drive) { return Call(0x14, drive); }

platform::DiskTypeResult DiskCalls::GetDiskType(uint8_t drive) {
  Regs r;
  r.set_ah(0x15);
  r.set_dl(drive);
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x13, r);
  // CX is the high half of the sector count: CX = 0001h and DX = 45F0h give 145F0h, or 83,440. The
  // cast comes before the shift so that the high bits survive.
  return {r.cf, r.ah(), static_cast<uint32_t>(r.cx) << 16 | r.dx};
}

platform::DiskResult DiskCalls::ChangeLine(uint8_t drive) { return Call(0x16, drive); }
platform::DiskResult DiskCalls::SetMediaType(uint8_t drive, uint8_t media) {
  // The media type travels in AL, the slot that holds the sector count in transfers.
  return Call(0x17, drive, media);
}

}  // namespace machine
