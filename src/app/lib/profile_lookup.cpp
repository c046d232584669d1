#include "app/lib/profile_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "frontend/common/quote.h"
#include "machine/profile/profile.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProfilesBelowDataDir = "/fdu/profiles";
constexpr const char* kDefaultDataDirs = "/usr/local/share:/usr/share";

bool Unset(const char* value) { return value == nullptr || value[0] == '\0'; }

// The directory the running binary is in, symbolic links resolved (so a
// link in ~/bin to an installed fdu finds that installation's profiles).
fs::path ExecutableDirectory() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

std::string Normal(const std::string& dir) {
  std::string normal = fs::path(dir).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

ProfileSearchEnvironment ProcessProfileSearchEnvironment() {
  ProfileSearchEnvironment env;
  env.xdg_data_home = std::getenv("XDG_DATA_HOME");
  env.xdg_data_dirs = std::getenv("XDG_DATA_DIRS");
  env.home = std::getenv("HOME");
  const fs::path bin = ExecutableDirectory();
  if (bin.empty()) return env;
#if defined(FDU_BUILD_TREE) && defined(FDU_SOURCE_TREE)
  // The binary the build leaves in its tree plays the shipped profiles
  // from the sources; it has no installation of its own.
  std::error_code error;
  if (fs::equivalent(bin, FDU_BUILD_TREE, error)) {
    env.source_dir = std::string(FDU_SOURCE_TREE) + "/profiles";
    return env;
  }
#endif
#ifdef FDU_INSTALLED_PROFILES
  // Found from the binary, not from the prefix it was built for: an
  // installation moved elsewhere, or a package unpacked into some
  // directory, still finds its own profiles.
  env.installed_dir = (bin / FDU_INSTALLED_PROFILES).string();
#endif
  return env;
}

std::vector<std::string> ProfileDirectories(const ProfileSearchEnvironment& env) {
  std::vector<std::string> dirs;
  auto add = [&](const std::string& dir) {
    std::string normal = Normal(dir);
    if (std::find(dirs.begin(), dirs.end(), normal) == dirs.end()) dirs.push_back(normal);
  };
  auto add_data_dir = [&](std::string_view base) {
    if (base.starts_with('/')) add(std::string(base) + std::string(kProfilesBelowDataDir));
  };
  // A relative XDG_DATA_HOME counts as unset, as for the state directory.
  if (env.xdg_data_home != nullptr && env.xdg_data_home[0] == '/') {
    add_data_dir(env.xdg_data_home);
  } else if (!Unset(env.home)) {
    add_data_dir(std::string(env.home) + "/.local/share");
  }
  std::string_view data_dirs = Unset(env.xdg_data_dirs) ? kDefaultDataDirs : env.xdg_data_dirs;
  while (!data_dirs.empty()) {
    size_t colon = data_dirs.find(':');
    add_data_dir(data_dirs.substr(0, colon));
    data_dirs = colon == std::string_view::npos ? "" : data_dirs.substr(colon + 1);
  }
  if (!env.installed_dir.empty()) add(env.installed_dir);
  if (!env.source_dir.empty()) add(env.source_dir);
  return dirs;
}

bool IsProfileFileArgument(std::string_view argument) {
  return argument.find('/') != std::string_view::npos || argument.ends_with(".toml");
}

std::optional<std::string> FindProfile(std::string_view name,
                                       const std::vector<std::string>& dirs) {
  if (!machine::IsValidProfileName(name)) {
    throw ProfileLookupError(
        "--profile " + frontend::QuoteInput(name) +
        ": a profile name is 1 to 64 letters, digits, '.', '_' or '-', not starting with '.'; "
        "a file is given with a '/' in its path or as NAME.toml");
  }
  for (const std::string& dir : dirs) {
    std::string path = dir + "/" + std::string(name) + ".toml";
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    // A file that is there but cannot be read is still the one meant: the
    // profile reader says what is wrong with it rather than a later one
    // being taken in silence.
    if (fs::exists(status) && !fs::is_directory(status)) return path;
  }
  return std::nullopt;
}

std::string ProfileNotFoundMessage(std::string_view name, const std::vector<std::string>& dirs) {
  std::string message = "no profile named " + frontend::QuoteInput(name) + " in ";
  if (dirs.empty()) message += "any directory (HOME and XDG_DATA_DIRS name none)";
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (i > 0) message += ", ";
    message += frontend::EscapeInput(dirs[i]);
  }
  message += " (fdu --list-profiles lists them)";
  // Before names were looked up, a file here was given by its bare name.
  std::error_code error;
  if (fs::is_regular_file(fs::path(name), error)) {
    message += "; the file here is given as ./" + frontend::EscapeInput(name);
  }
  return message;
}

}  // namespace app
