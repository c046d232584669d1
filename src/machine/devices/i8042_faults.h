// Physical faults of the 8042 keyboard controller, apart from the chip's
// header so that a profile can hold them without the keyboard model.
#pragma once

namespace machine {

struct I8042Faults {
  // The A20 gate pin of the output port is held low: a write of the output
  // port (D1h) leaves A20 off, and the bit reads back 0.
  bool a20_stuck = false;
  friend bool operator==(const I8042Faults&, const I8042Faults&) = default;
};

}  // namespace machine
