// What the machine is busy with, as its firmware and processor see it: the
// disk calls (INT 13h: drive, cylinder, head, and the drive's cylinders) and
// the copies to and from extended memory (the BIOS block move, a
// protected-mode REP MOVS). A long piece of work may show nothing on the
// program's own screen (a disk test pass with its display off, an
// initialization); the hosts show it beside the screen instead. A note costs
// a few stores; what it means is worked out only when a host looks.
#pragma once

#include <cstdint>

#include "machine/core/scheduler.h"

namespace machine {

// The work as a host shows it; kind kNone while there is none to show.
struct MachineWork {
  enum class Kind : uint8_t {
    kNone,
    kDisk,    // reads, writes, verifies and seeks on a drive: the disk test's passes
    kFormat,  // tracks formatted: an initialization, the disk test's format
    kMemory,  // copies to or from extended memory: the expansion memory test
  };
  Kind kind = Kind::kNone;
  uint8_t drive = 0;  // the BIOS's unit: 00h A, 01h B, 80h C, 81h D
  int cylinder = 0;   // of the last call, counted from 0 as the BIOS does
  int head = 0;
  int cylinders = 0;  // the drive's, as INT 13h AH=08h reports them; 0: not known
  int bank = 0;  // the 64 KB bank of the extended memory address (10h: the first MB above 1 MB)
  Nanos elapsed = 0;  // virtual time since the work began
  friend bool operator==(const MachineWork&, const MachineWork&) = default;
};

class WorkWatch {
 public:
  // Work is shown while its last call is no older than this...
  static constexpr Nanos kFresh = 500 * kMilli;
  // ...and once it has gone on for longer than this.
  static constexpr Nanos kLong = kSecond;
  // Extended memory starts here.
  static constexpr uint32_t kExtendedBase = 1u << 20;

  // An INT 13h call of a function that moves the heads over the surface.
  void NoteDisk(MachineWork::Kind kind, uint8_t drive, uint16_t cylinder, uint8_t head,
                uint16_t cylinders, Nanos now) {
    Begin(kind, drive, now);
    cylinder_ = cylinder;
    head_ = head;
    cylinders_ = cylinders;
  }
  // A copy that reads or writes extended memory at `address`.
  void NoteExtendedMemory(uint32_t address, Nanos now) {
    Begin(MachineWork::Kind::kMemory, 0, now);
    address_ = address;
  }
  // The end of a call noted above: a long one (a diskette's motor coming up
  // to speed, a retry) is still the same work.
  void CallEnded(Nanos now) {
    if (kind_ != MachineWork::Kind::kNone) last_ = now;
  }
  // An input point: the program waits for the user, and so is busy with
  // nothing, however recent its last call.
  void Idle() { kind_ = MachineWork::Kind::kNone; }

  // What to show at `now`: the work, when it is fresh and long enough.
  MachineWork View(Nanos now) const;

 private:
  void Begin(MachineWork::Kind kind, uint8_t drive, Nanos now) {
    // The same work goes on while calls come close enough; anything else
    // is new work, timed from here.
    if (kind != kind_ || drive != drive_ || now - last_ > kFresh) since_ = now;
    kind_ = kind;
    drive_ = drive;
    last_ = now;
  }

  MachineWork::Kind kind_ = MachineWork::Kind::kNone;
  uint8_t drive_ = 0;
  uint16_t cylinder_ = 0;
  uint8_t head_ = 0;
  uint16_t cylinders_ = 0;
  uint32_t address_ = 0;
  Nanos since_ = 0;
  Nanos last_ = 0;
};

}  // namespace machine
