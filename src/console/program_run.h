// The utility's data for one run of the program: the console's records,
// what start-up learned, the subsystems' registrations and every
// subsystem's own record. The program makes one when it starts (and again
// when a restart starts it anew, as a machine reloading it would), so no
// run ever sees what an earlier one left behind.
//
// Each record is a part of the run, made on first use from its default
// values. The ground floor cannot name the records of the subsystems above
// it, so the run keeps them by type:
//
//   SetupRecord& Record() { return CurrentRun().Part<SetupRecord>(); }
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace fdu {

class ProgramRun {
 public:
  // A run on a machine; without one only for code that never calls it.
  explicit ProgramRun(platform::Platform& pc) : pc_(&pc) {}
  ProgramRun() = default;
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The machine the run is on.
  platform::Platform& pc() const;
  // The machine is gone (the run is kept to be looked at afterwards).
  void DetachMachine() { pc_ = nullptr; }

  template <class T>
  T& Part() {
    const size_t slot = SlotOf<T>();
    if (slot >= parts_.size()) parts_.resize(slot + 1);
    std::shared_ptr<void>& part = parts_[slot];
    if (!part) part = std::make_shared<T>();
    return *static_cast<T*>(part.get());
  }

 private:
  static size_t NextSlot();
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NextSlot();
    return slot;
  }

  platform::Platform* pc_ = nullptr;
  std::vector<std::shared_ptr<void>> parts_;
};

// Makes `run` the current run while it lives, and puts back the one before
// (a restart unwinds through it).
class RunScope {
 public:
  explicit RunScope(ProgramRun& run);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  ProgramRun* previous_;
};

// The run in progress; there must be one.
ProgramRun& CurrentRun();

}  // namespace fdu
