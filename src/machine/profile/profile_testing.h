// For the profile's unit tests: what reading a profile says is wrong with
// it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "machine/profile/profile.h"

namespace machine {

// The message of the ProfileError that `read` throws; "(no error)" where
// it throws none.
inline std::string ProfileErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ProfileError& e) {
    return e.what();
  }
  return "(no error)";
}

// The message for the profile `text` read as the file `name`.
inline std::string ProfileErrorOf(std::string_view text, std::string_view name = "f.toml") {
  return ProfileErrorOf([&] { ParseProfile(text, name); });
}

// A profile text that must be refused, and the message that says why.
struct RefusedProfile {
  std::string text;
  std::string_view message;
};

// Each text, read as the file `name`, is refused with its message.
inline void ExpectRefused(std::span<const RefusedProfile> cases, std::string_view name = "f.toml") {
  for (const RefusedProfile& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProfileErrorOf(c.text, name), c.message);
  }
}

}  // namespace machine
