/*
 * Turns the noted calls into what a host shows, or an empty result.
 */
#include "machine/core/work_watch.h"

namespace machine {

MachineWork WorkWatch::View(Nanos now) const {
  MachineWork work;
  // Exactly 500 ms after the last call still shows; exactly one second of work does not yet.
  if (kind_ == MachineWork::Kind::kNone || now - last_ > kFresh || now - since_ <= kLong) {
    return work;
  }
  work.kind = kind_;
  work.elapsed = now - since_;
  if (kind_ == MachineWork::Kind::kMemory) {
    work.bank = static_cast<int>(address_ >> 16);
  } else {
    work.drive = drive_;
    work.cylinder = cylinder_;
    work.head = head_;
    work.cylinders = cylinders_;
  }
  return work;
}

}  // namespace machine
