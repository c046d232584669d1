/*
 * Builds the key list as one string: the fixed explanation, then for each row of the heading table
 * a blank line, the heading and the names KeyNamesIn gives for that group. No key name is kept
 * here as data.
 */
#include "frontend/common/key_list.h"

#include <string_view>

#include "frontend/common/key_names.h"

namespace frontend {

namespace {

struct Heading {
  KeyGroup group;
  std::string_view text;
};

// The rows print in this order, and a group with no row is left out of the list without a compile
// error.
constexpr Heading kHeadings[] = {
    {KeyGroup::kFunction, "# Function keys"},
    {KeyGroup::kEditing, "# Editing and cursor keys (the grey ones; the keypad's are below)"},
    {KeyGroup::kModifier,
     "# Shift, Ctrl, Alt and the locks (Ctrl, Shift and Alt are the left ones)"},
    {KeyGroup::kKeypad, "# Keypad"},
    {KeyGroup::kOther,
     "# Other keys (SysReq: the 84-key keyboard's; Key102: the 102-key keyboard's, left of Z)"},
    {KeyGroup::kCharacter, "# Letters, digits and punctuation, as on the keys of a US keyboard"},
};

// Holds no blank line: the first one in the output comes before the first heading, and the unit
// test cuts the explanation off there.
constexpr std::string_view kExplanation =
    "# The key names of key scripts (key NAME, down NAME, up NAME) and of the host menu's\n"
    "# \"Send a PC key\", one a line; case does not matter.\n"
    "# Shift+, Ctrl+ and Alt+ before a name hold those keys down around it: Shift+Tab,\n"
    "# Ctrl+Alt+Del, Alt+F1. A character typed with Shift (A, ?, %) stands for Shift and its\n"
    "# key; in a script, write the # key as Shift+3.\n";

}  // namespace

std::string FormatKeyList() {
  std::string text(kExplanation);
  for (const Heading& h : kHeadings) {
    text += '\n';
    text += h.text;
    text += '\n';
    for (const std::string& name : KeyNamesIn(h.group)) text += name + '\n';
  }
  return text;
}

}  // namespace frontend
