// Physical faults of the keyboard, apart from the keyboard model so that a
// profile can hold them without it.
#pragma once

#include "machine/host/host.h"

namespace machine {

struct KeyboardFaults {
  // The keyboard's processor does not know the identify command (F2h): it
  // neither acknowledges it nor sends an ID, as a broken or foreign MF-II
  // keyboard does.
  bool ignores_identify = false;
  // The set-LEDs command (EDh) and its data byte are taken but never
  // acknowledged, and the LEDs stay as they are.
  bool no_led_ack = false;
  // A key whose contact never closes: it sends nothing. 0 = none.
  KeyId dead_key = 0;
  // A key whose contact never opens once it has closed: after its first
  // press it is held down for good (no break, typematic repeat). 0 = none.
  KeyId stuck_key = 0;
  friend bool operator==(const KeyboardFaults&, const KeyboardFaults&) = default;
};

}  // namespace machine
