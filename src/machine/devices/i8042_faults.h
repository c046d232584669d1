// Physical faults of the 8042 keyboard controller, apart from the chip's
// header so that a profile can hold them without the keyboard model.
#pragma once

namespace machine {

struct I8042Faults {
  // The A20 gate pin of the output port is held low: a write of the output
  // port (D1h) leaves A20 off, and the bit reads back 0.
  bool a20_stuck = false;
  // The controller's output port routine fails: once it has taken command
  // D1h it never takes another byte, so its input buffer stays full (port
  // 64h bit 1) until the board is reset. The keyboard side runs on: key
  // bytes still reach the output buffer at 60h.
  bool output_port_write_hangs = false;
  friend bool operator==(const I8042Faults&, const I8042Faults&) = default;
};

}  // namespace machine
