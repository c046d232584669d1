// Which tests a hunt's technician ran, how often and with what result, from
// what the program said of them in the machine's run log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hunt {

struct TestTally {
  struct Entry {
    std::string name;
    uint32_t runs = 0;
    uint64_t errors = 0;  // the errors the runs counted, all together
    uint32_t passed = 0;  // runs that came to a verdict and counted none
  };
  std::vector<Entry> entries;  // in the order first run

  void Add(std::string_view test, uint32_t errors, bool verdict);
  // The entry of that test; null when it never ran.
  const Entry* Find(std::string_view test) const;
};

}  // namespace hunt
