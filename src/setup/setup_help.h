// The setup screen's help: a page for the highlighted field, three pages of
// general help, and for the hard disk fields the list of every valid type.
#pragma once

#include <cstdint>
#include <span>

#include "console/print.h"

namespace fdu {

inline constexpr uint8_t kNoTypeListEnd = 0xFF;

struct HelpState {
  bool HelpGeneral = false;  // general help shown, else the field's help
  uint8_t GeneralPage = 0;   // 0-2
  uint8_t FieldPage = 0;     // 0 the field's text, 1 and up the type list
  // The type list page the list ended on; once seen it is kept for the run.
  uint8_t LastTypeListPage = kNoTypeListEnd;
};

HelpState& SetupHelp();

// F7 on the setup screen: help for CurrentField, then its keys until F8,
// which draws the setup screen again.
void ShowSetupHelp();

// The pages, drawn without reading keys.
void DrawFieldHelpPage(uint8_t field);
void DrawTypeListPage(uint8_t page);
void DrawGeneralHelpPage(uint8_t page);
// The captions of F3 to F8 on every page of a field's help: F7 turns to the
// general help, F8 back to the setup screen.
void DrawFieldHelpCaptions();

// The texts of the help pages: title, body lines and (general pages) the
// captions of the keys the page uses itself. Empty for a field without help.
std::span<const PlacedText> FieldHelpText(uint8_t field);
std::span<const PlacedText> GeneralHelpText(uint8_t page);

}  // namespace fdu
