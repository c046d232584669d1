// A PC key's make and break, and a key pressed with modifiers held: what
// every frontend turns its host's keys into before the machine sees them.
#pragma once

#include <vector>

#include "machine/host/host.h"

namespace frontend {

// A key pressed with modifiers held: the modifiers go down first, in the
// order written, and come up last, in reverse order.
struct KeyCombo {
  std::vector<machine::KeyId> modifiers;
  machine::KeyId key = 0;
  friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

struct KeyEvent {
  machine::KeyId key = 0;
  bool down = false;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Gives the machine each make and break in turn.
void GiveKeyEvents(machine::HostContext& machine, const std::vector<KeyEvent>& events);

// Make and break codes of pressing and releasing the combination.
std::vector<KeyEvent> PressEvents(const KeyCombo& combo);

}  // namespace frontend
