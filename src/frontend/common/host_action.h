// What a host menu choice does to the machine. Both the terminal and the
// window carry the switches and buttons out the same way; what each does
// with "Send a PC key" and the hunt's dialogue is its own, since each shows
// them its own way.
#pragma once

#include "frontend/common/host_menu.h"
#include "machine/host/host.h"

namespace frontend {

// Carries out a switch or button on the machine: power off (noted in
// powered_off), reset, a pushbutton pressed and released, the speed switch,
// turbo (flipped in turbo, for the host's pacing to follow). Returns whether the machine was given anything;
// kNone, kClose, kSendKey, the hunt's items and the window's own
// kFullscreen and kScaling give it nothing.
bool CarryHostAction(machine::HostContext& machine, HostAction action, bool& turbo,
                     bool& powered_off);

}  // namespace frontend
