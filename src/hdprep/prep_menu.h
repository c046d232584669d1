// The HARD DISK PREPARATION menu, main menu F5: the drive choice and the
// four operations on it.
#pragma once

// The preparation keeps its names in a namespace of its own: the disk test
// has names of the same words for its own commands (its B command is also
// EnterBadTracks).
namespace fdu::hdprep {

// Runs the menu until Esc at its prompt.
void HardDiskPreparation();

// The menu's screen with the selection line of the drive now selected.
void DrawPrepMenu();

}  // namespace fdu::hdprep
