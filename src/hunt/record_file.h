// Writing a hunt's record: whole or not at all, and never over an earlier
// one (an instructor's records of earlier hunts with the same seed stay).
#pragma once

#include <stdexcept>
#include <string>

namespace hunt {

struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes `text` to a temporary file beside `path`, syncs it and puts it in
// place whole. With `numbered` (the record's default place) an existing
// file is kept and the record goes to "NAME-2.json", "NAME-3.json"...;
// without (a file the user named) it replaces what is there. Returns the
// path written. RecordError says what went wrong.
std::string WriteRecord(const std::string& path, const std::string& text, bool numbered);

}  // namespace hunt
