// What fdu --list-keys prints: every key name a key script and the host
// menu's "Send a PC key" take, one a line under a heading for each kind of
// key, after a few lines on the prefixes and the shifted characters.
#pragma once

#include <string>

namespace frontend {

// Lines starting with "#" are the explanation and the headings, as in a key
// script; every other line is one name.
std::string FormatKeyList();

}  // namespace frontend
