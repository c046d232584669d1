// The state directory: where a machine keeps its CMOS and disk images
// between runs, as a battery and a hard disk would.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

// The directory could not be found or made; the message names it.
struct StateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// $XDG_STATE_HOME/fdu/<profile>/, or ~/.local/state/fdu/<profile>/ when
// XDG_STATE_HOME is unset or not absolute. Takes the two variables' values
// (null when unset). Throws StateError when neither gives a place, or when
// the profile name cannot be a directory name of its own.
std::string DefaultStateDir(std::string_view profile_name, const char* xdg_state_home,
                            const char* home);

// Makes the directory and its parents where missing; throws StateError
// when that fails or the path is something else than a directory.
void EnsureDirectory(const std::string& path);

}  // namespace app
