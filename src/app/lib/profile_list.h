// fdu --list-profiles: every profile that --profile NAME can find, one line
// each, under the headings the shipped ones are grouped by.
#pragma once

#include <string>
#include <vector>

namespace app {

struct ListedProfile {
  std::string name;
  std::string description;  // the file's first comment line, as safe to print
};

// The profiles NAME.toml of `dirs`, each name once: the file of an earlier
// directory shadows one of the same name in a later one, as in the look-up.
// `built_in` (the built-in machine) comes last unless a file shadows it.
std::vector<ListedProfile> CollectProfiles(const std::vector<std::string>& dirs,
                                           const ListedProfile& built_in);

// The first comment line of a profile's text, without its '#' and blanks.
std::string ProfileDescription(std::string_view text);

// One heading line a group ("memory:"), one indented line a profile with
// its name and description; groups as the shipped profiles are grouped,
// the rest under "other:" in name order.
std::string FormatProfileList(const std::vector<ListedProfile>& profiles);

}  // namespace app
