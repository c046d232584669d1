// Finding a machine profile by its name: the user's own profiles first, then
// those of the system, then those installed beside the program, then (for a
// program run from its build tree) the source tree's.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What decides where profiles are looked up, taken apart from the process so
// that tests can give their own. Null or empty: unset.
struct ProfileSearchEnvironment {
  const char* xdg_data_home = nullptr;
  const char* xdg_data_dirs = nullptr;
  const char* home = nullptr;
  // The profiles installed with the program, found from where the program
  // is; empty when that is not known.
  std::string installed_dir;
  // The source tree's profiles/ when the program runs from its build tree.
  std::string source_dir;
};

// The environment of this process: its variables, and where its binary is.
ProfileSearchEnvironment ProcessProfileSearchEnvironment();

// The directories looked in, in order, each once:
// $XDG_DATA_HOME/fdu/profiles (~/.local/share when unset), each of
// $XDG_DATA_DIRS' fdu/profiles (/usr/local/share:/usr/share when unset),
// then the installed and the source tree's. Relative base directories are
// ignored, as the XDG rules for base directories ask.
std::vector<std::string> ProfileDirectories(const ProfileSearchEnvironment& env);

// A --profile argument is a file when it holds a slash or ends in ".toml",
// and otherwise the name of a profile to look up.
bool IsProfileFileArgument(std::string_view argument);

// A name that is not a profile's name (it could leave the directories), or a
// name found nowhere: one line, naming where it was looked for.
struct ProfileLookupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file NAME.toml in the first of `dirs` that has it; nothing when none
// has. Throws ProfileLookupError when `name` is not a profile name.
std::optional<std::string> FindProfile(std::string_view name, const std::vector<std::string>& dirs);

// The message for a name found in none of `dirs`.
std::string ProfileNotFoundMessage(std::string_view name, const std::vector<std::string>& dirs);

}  // namespace app
