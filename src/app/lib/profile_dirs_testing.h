// For the tests of the profile look-up and listing: directories of profile
// files made in a temporary tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "machine/core/temp_directory.h"

namespace app {

class ProfileDirsTest : public ::testing::Test {
 protected:
  // The directory NAME in the tree, made.
  std::string Dir(const std::string& name) {
    std::string dir = temp_.File(name);
    std::filesystem::create_directories(dir);
    return dir;
  }
  void Put(const std::string& dir, const std::string& file, const std::string& text = "# a\n") {
    std::ofstream(dir + "/" + file) << text;
  }
  machine::TempDirectory temp_;
};

}  // namespace app
