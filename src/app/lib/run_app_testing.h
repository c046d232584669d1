// For the application's tests: RunApp on a command line, with what it
// printed, and files written into a test's own directory.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/app.h"
#include "machine/core/temp_directory.h"

namespace app {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// fdu with `args` (without the program name) and `program` as the utility.
inline Outcome RunWithArgs(std::vector<std::string> args, const machine::Program& program) {
  args.insert(args.begin(), "fdu");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunApp(static_cast<int>(argv.size()), argv.data(), program, out, err);
  return {status, out.str(), err.str()};
}

// `text` as the file `name` in `dir`; its path.
inline std::string WriteTestFile(const machine::TempDirectory& dir, const std::string& name,
                                 const std::string& text) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace app
