// Snapshots: the screen as text, in the form other tools read back.
//
//   --- snap NAME t=12.345s mode=3 cursor=17,62 shape=0708 bell=1 border=15 lcd="..."
//   <one line per screen row, every cell, code page 437 as UTF-8>
//
// With attributes each row is followed by a line of its attribute bytes,
// two hex digits per cell.
#pragma once

#include <string>
#include <string_view>

#include "machine/host/host.h"

namespace frontend {

// The header line, without its line feed. `bells` is what rang since the
// previous snapshot; the border colour (0..15) is left out when it is black,
// the lcd field when there is no front panel.
std::string SnapshotHeader(std::string_view name, machine::Nanos time,
                           const machine::ScreenView& screen, int bells);

// Header and rows, each line ending in a line feed.
std::string FormatSnapshot(std::string_view name, machine::Nanos time,
                           const machine::ScreenView& screen, int bells, bool attributes);

}  // namespace frontend
