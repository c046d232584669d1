// Which heading each shipped profile is listed under: the groups a
// technician knows the machines by, those of the README's table of shipped
// profiles, in its order.
#pragma once

#include <span>
#include <string_view>

namespace app {

struct ProfileGroup {
  std::string_view heading;
  std::span<const std::string_view> names;
};

std::span<const ProfileGroup> ShippedProfileGroups();

// Profiles in no group (a user's own) are listed under this heading, last.
constexpr std::string_view kOtherProfilesHeading = "other";

}  // namespace app
