// The fault catalogue: every kind of physical fault the simulated machine
// models that one of the utility's tests finds, with how a hunt draws its
// parameters, the part as a technician names it and the test that finds it.
// A kind puts its fault into a profile, the way a faults table would, so
// that the machine carries it as a defect of the part and nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hunt/random.h"
#include "machine/profile/profile.h"

namespace hunt {

// What a technician can tell about where a fault sits, beyond the part.
enum class DetailKind {
  kNone,     // the part is all there is to name
  kAddress,  // an address of expansion memory: "1F1234h"
  kBanks,    // a range of 64 KB banks: "banks 14h-17h"
  kBank,     // one bank: "bank 12h"
  kKey,      // a key by its legend: "J"
  kWire,     // a loopback plug wire: "RTS-CTS"
  kBit,      // a data or control bit: "bit 5", "data bit 3", "control bit 1"
  kPair,     // a multiport port pair: "2/3"
  kTrack,    // a hard disk track: "cylinder 123 head 2"
  kButton,   // a front panel part: "button 2", "LCD"
  kLine,     // a colour line of the display adapter: "red", "intensity"
};

// One fault as a hunt drew it: its kind, what a technician would name as its
// place (as --reveal prints it; empty where the kind has none), and the
// change it makes to the machine.
struct FaultKind;
struct DrawnFault {
  const FaultKind* kind = nullptr;
  std::string detail;
  std::function<void(machine::Profile&)> apply;
};

struct FaultKind {
  std::string id;    // "memory-stuck-bit"
  std::string part;  // "Expansion memory"
  std::string test;  // the test that finds it, as the program's run log names it
  std::string does;  // one line: what the fault does
  DetailKind detail = DetailKind::kNone;
  // Whether the machine of the profile has the part (and what the test needs
  // to pass without the fault, such as the loopback plug).
  std::function<bool(const machine::Profile&)> fits;
  // Draws the fault's parameters for that machine (only called where it fits).
  std::function<DrawnFault(HuntRandom&, const machine::Profile&)> draw;
};

// Every kind, in the order --list-faults prints them and draws pick from.
const std::vector<FaultKind>& Catalogue();
// The kind of that id, or null.
const FaultKind* FindKind(const std::string& id);

// The details a fault of kind `k` can have on that machine, as --reveal
// prints them, for a list to choose from; empty where the detail is typed
// (an address, a track) or there is none.
std::vector<std::string> DetailChoices(const FaultKind& k, const machine::Profile& profile);

// The parts of the catalogue that the machine of `profile` has, in catalogue
// order, each once.
std::vector<std::string> PartsOf(const machine::Profile& profile);

}  // namespace hunt
