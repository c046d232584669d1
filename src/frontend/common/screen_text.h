// The characters of the machine's screen as text: one row, every cell, code
// page 437 as UTF-8. Snapshots and the web page's test hook read it alike.
#pragma once

#include <string>

#include "machine/host/host.h"

namespace frontend {

// Row `row` (0-based) of `screen`, without a line end; a screen without
// display memory shows blank cells.
std::string ScreenRowText(const machine::ScreenView& screen, int row);

}  // namespace frontend
