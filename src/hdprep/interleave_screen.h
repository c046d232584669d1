// Menu key 2: the SET INTERLEAVE FACTOR screen.
#pragma once

namespace fdu::hdprep {

// Asks for the factor the next initialization uses; Esc keeps the old one.
void SelectInterleave();

}  // namespace fdu::hdprep
