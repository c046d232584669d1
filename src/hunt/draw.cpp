/*
 * Turns a seed into faults by narrowing the catalogue to kinds that fit the profile, then
 * alternating between picking a kind and drawing its parameters. The result can be applied to a
 * copy of the profile or printed as tab-separated lines.
 */
#include "hunt/draw.h"

#include <algorithm>

namespace hunt {

std::vector<DrawnFault> DrawFaults(const machine::Profile& profile, uint64_t seed, int count) {
  if (count < 1 || count > kMaxHuntFaults) {
    throw DrawError("a hunt hides 1 to " + std::to_string(kMaxHuntFaults) + " faults, not " +
                    std::to_string(count));
  }
  std::vector<const FaultKind*> open;
  for (const FaultKind& k : Catalogue()) {
    if (k.fits(profile)) open.push_back(&k);
  }
  HuntRandom random(seed);
  std::vector<DrawnFault> drawn;
  while (static_cast<int>(drawn.size()) < count) {
    if (open.empty()) {
      // Each round uses up one part, so once the list is empty the faults drawn equal the parts
      // available: two parts and a count of 3 fail here reporting 2.
      throw DrawError("this machine (" + profile.name + ") has " + std::to_string(drawn.size()) +
                      " part(s) that can carry a fault, not " + std::to_string(count));
    }
    // Pick and parameters share one generator, so an added or reordered random call changes what a
    // seed yields.
    const FaultKind* kind = open[random.Below(open.size())];
    DrawnFault fault = kind->draw(random, profile);
    fault.kind = kind;
    drawn.push_back(std::move(fault));
    // Drops every kind of the drawn part, keeping parts distinct; `kind` points into the
    // catalogue, so erasing here leaves it valid.
    std::erase_if(open, [&](const FaultKind* k) { return k->part == kind->part; });
  }
  return drawn;
}

machine::Profile WithFaults(machine::Profile profile, const std::vector<DrawnFault>& faults) {
  for (const DrawnFault& f : faults) f.apply(profile);
  return profile;
}

std::string CatalogueListing() {
  std::string out;
  for (const FaultKind& k : Catalogue()) {
    out += k.id + '\t' + k.part + '\t' + k.test + '\t' + k.does + '\n';
  }
  return out;
}

std::string RevealListing(const std::vector<DrawnFault>& faults) {
  std::string out;
  // Needs `kind` set, as DrawFaults does.
  for (const DrawnFault& f : faults) out += f.kind->id + '\t' + f.kind->part + '\t' + f.detail + '\n';
  return out;
}

}  // namespace hunt
