#include "app/lib/profile_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "app/lib/profile_groups.h"
#include "frontend/common/quote.h"
#include "machine/profile/profile.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// A profile says what it is in its first lines; the rest of a large file
// is not read only to list it.
constexpr size_t kDescriptionBytes = 4096;

std::string ReadHead(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(kDescriptionBytes, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return head;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r";
  size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string ProfileDescription(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? "" : text.substr(end + 1);
    if (line.empty()) continue;
    // The comments before the first key say what the machine is; a comment
    // further down belongs to a key.
    if (!line.starts_with('#')) break;
    size_t body = line.find_first_not_of('#');
    if (body == std::string_view::npos) continue;
    line = Trim(line.substr(body));
    if (!line.empty()) return frontend::EscapeInput(line);
  }
  return "";
}

std::vector<ListedProfile> CollectProfiles(const std::vector<std::string>& dirs,
                                           const ListedProfile& built_in) {
  std::vector<ListedProfile> profiles;
  std::set<std::string> seen;
  for (const std::string& dir : dirs) {
    std::error_code error;
    // A directory that is not there, or not readable, has nothing to list.
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      const fs::path& path = it->path();
      std::string name = path.stem().string();
      std::error_code status_error;
      if (path.extension() != ".toml" || !machine::IsValidProfileName(name) ||
          !fs::is_regular_file(path, status_error) || seen.contains(name)) {
        continue;
      }
      profiles.push_back({name, ProfileDescription(ReadHead(path))});
      seen.insert(std::move(name));
    }
  }
  if (!seen.contains(built_in.name)) profiles.push_back(built_in);
  return profiles;
}

std::string FormatProfileList(const std::vector<ListedProfile>& profiles) {
  std::map<std::string_view, const ListedProfile*> by_name;
  size_t width = 0;
  for (const ListedProfile& p : profiles) {
    by_name.emplace(p.name, &p);
    width = std::max(width, p.name.size());
  }
  std::string out;
  auto heading = [&](std::string_view text) { out += std::string(text) + ":\n"; };
  auto line = [&](const ListedProfile& p) {
    out += "  " + p.name;
    if (!p.description.empty()) {
      out += std::string(width + 2 - p.name.size(), ' ') + p.description;
    }
    out += '\n';
  };
  for (const ProfileGroup& group : ShippedProfileGroups()) {
    bool headed = false;
    for (std::string_view name : group.names) {
      auto found = by_name.find(name);
      if (found == by_name.end()) continue;
      if (!headed) heading(group.heading);
      headed = true;
      line(*found->second);
      by_name.erase(found);
    }
  }
  // What is left is in no group; the map holds it in name order.
  if (!by_name.empty()) heading(kOtherProfilesHeading);
  for (const auto& [name, p] : by_name) line(*p);
  return out;
}

}  // namespace app
