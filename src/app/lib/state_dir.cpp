#include "app/lib/state_dir.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace {

// A profile's name becomes one path component: it must not climb out of
// the state tree or hide control characters in a path.
bool UsableAsDirectoryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string DefaultStateDir(std::string_view profile_name, const char* xdg_state_home,
                            const char* home) {
  if (!UsableAsDirectoryName(profile_name)) {
    throw StateError("the profile name cannot name a state directory; give one with --state DIR");
  }
  std::string base;
  // The XDG rules for base directories ignore a relative path here.
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
    base = xdg_state_home;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    throw StateError(
        "neither XDG_STATE_HOME nor HOME is set; give a state directory with --state DIR");
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/fdu/" + std::string(profile_name);
}

void EnsureDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw StateError(path + ": cannot make the state directory: " + error.message());
  if (!std::filesystem::is_directory(path, error)) {
    throw StateError(path + ": is not a directory");
  }
}

}  // namespace app
