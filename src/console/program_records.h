// The utility's records for one start of the program: the console's
// records, what start-up learned, the subsystems' registrations and every
// subsystem's own record, and the machine they belong to. The program makes
// a new set when it starts (and again when a restart starts it anew, as a
// machine reloading it would), so no start ever sees what an earlier one
// left behind.
//
// Each record is made on first use from its default values. The ground
// floor cannot name the records of the subsystems above it, so the set
// keeps them by type:
//
//   SetupRecord& Record() { return CurrentRecords().Record<SetupRecord>(); }
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace fdu {

class ProgramRecords {
 public:
  // The records of a start on a machine; without one only for code that
  // never calls it.
  explicit ProgramRecords(platform::Platform& pc) : pc_(&pc) {}
  ProgramRecords() = default;
  ProgramRecords(const ProgramRecords&) = delete;
  ProgramRecords& operator=(const ProgramRecords&) = delete;

  // The machine the program runs on.
  platform::Platform& pc() const;
  // The machine is gone (the records are kept to be looked at afterwards).
  void DetachMachine() { pc_ = nullptr; }

  template <class T>
  T& Record() {
    const size_t slot = SlotOf<T>();
    if (slot >= records_.size()) records_.resize(slot + 1);
    std::shared_ptr<void>& record = records_[slot];
    if (!record) record = std::make_shared<T>();
    return *static_cast<T*>(record.get());
  }

 private:
  static size_t NextSlot();
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NextSlot();
    return slot;
  }

  platform::Platform* pc_ = nullptr;
  std::vector<std::shared_ptr<void>> records_;
};

// Makes `records` the current ones while it lives, and puts back the ones
// before (a restart unwinds through it).
class RecordsScope {
 public:
  explicit RecordsScope(ProgramRecords& records);
  ~RecordsScope();
  RecordsScope(const RecordsScope&) = delete;
  RecordsScope& operator=(const RecordsScope&) = delete;

 private:
  ProgramRecords* previous_;
};

// The records of the start in progress; there must be one.
ProgramRecords& CurrentRecords();

}  // namespace fdu
