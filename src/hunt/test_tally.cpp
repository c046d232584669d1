/*
 * Keeps one entry per test name, found by a linear search and appended at its first run.
 */
#include "hunt/test_tally.h"

#include <algorithm>

namespace hunt {

void TestTally::Add(std::string_view test, uint32_t errors, bool verdict) {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return e.name == test; });
  if (found == entries.end()) {
    entries.push_back({std::string(test)});
    // push_back may move the entries, so the iterator is taken afresh.
    found = entries.end() - 1;
  }
  ++found->runs;
  found->errors += errors;
  if (verdict && errors == 0) ++found->passed;
}

// The pointer leads into the vector: adding a new test can invalidate it.
const TestTally::Entry* TestTally::Find(std::string_view test) const {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return e.name == test; });
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace hunt
