// Drawing a hunt's faults: from the kinds the profile's machine can show,
// K of distinct parts, with one seeded generator, so that the same seed and
// profile always give the same faulty machine.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "hunt/catalogue.h"
#include "machine/profile/profile.h"

namespace hunt {

inline constexpr int kMaxHuntFaults = 3;

// The machine cannot carry that many faults of distinct parts.
struct DrawError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The draw: a generator started from `seed`; for each fault, a kind picked
// evenly from those that fit the machine and belong to a part not drawn
// yet, in catalogue order, then that kind's parameters. `count`: 1..3.
std::vector<DrawnFault> DrawFaults(const machine::Profile& profile, uint64_t seed, int count);

// The profile's machine with the faults put in.
machine::Profile WithFaults(machine::Profile profile, const std::vector<DrawnFault>& faults);

// --list-faults: "KIND<TAB>PART<TAB>TEST<TAB>what it does" a line.
std::string CatalogueListing();
// --reveal: "KIND<TAB>PART<TAB>DETAIL" a line, the detail empty where none.
std::string RevealListing(const std::vector<DrawnFault>& faults);

}  // namespace hunt
