// What sits on a serial port's connector: nothing, or the usual RS-232C
// loopback test plug, which wires the port's outputs back to its inputs.
#pragma once

namespace machine {

// The wires of the test plug: transmitted data to received data, RTS to
// CTS, and DTR to DSR, DCD (received line signal detect) and RI. A wire that
// is false is open, as in a plug with a broken or missing wire.
struct SerialLoopbackPlug {
  bool tx_to_rx = true;
  bool rts_to_cts = true;
  bool dtr_to_dsr = true;
  bool dtr_to_dcd = true;
  bool dtr_to_ri = true;
  friend bool operator==(const SerialLoopbackPlug&, const SerialLoopbackPlug&) = default;
};

// The modem inputs a port sees. An RS-232C input with nothing driving it
// reads as off.
struct SerialModemInputs {
  bool cts = false;
  bool dsr = false;
  bool ri = false;
  bool dcd = false;
};

// What the plug gives back for the port's RTS and DTR outputs.
inline SerialModemInputs PlugInputs(const SerialLoopbackPlug& plug, bool rts, bool dtr) {
  return {plug.rts_to_cts && rts, plug.dtr_to_dsr && dtr, plug.dtr_to_ri && dtr,
          plug.dtr_to_dcd && dtr};
}

}  // namespace machine
