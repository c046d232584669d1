// The two main menu help pages.
#pragma once

namespace fdu {

// Shows help page 1 and runs the help keys until F8 returns to the menu.
void MainHelp();
// Draws one page (1 or 2) without reading keys.
void DrawMainHelpPage(int page);

}  // namespace fdu
