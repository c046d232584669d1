/*
 * Runs a key script against a program in a test and turns the text that comes out back into
 * Snapshot objects to query. ScriptFixture::Run parses the script, hands it to RunHeadless with a
 * string stream, and passes the collected output to ParseSnapshots. The Snapshot queries then work
 * on the stored header, rows and attribute lines, with rows and columns counted from 1 as in the
 * header's cursor field.
 */
#include "frontend/headless/test_fixture.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"

namespace frontend {

namespace {

// Has to match what SnapshotHeader writes, as ParseSnapshots finds the start of a snapshot by it.
constexpr std::string_view kHeaderStart = "--- snap ";

// Each cell of a row is one code point; these are the byte offsets where
// the cells start, plus the end of the row.
std::vector<size_t> CellOffsets(std::string_view row) {
  std::vector<size_t> offsets;
  for (size_t i = 0; i < row.size(); ++i) {
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) offsets.push_back(i);
  }
  offsets.push_back(row.size());
  return offsets;
}

}  // namespace

// The leading space and the "=" make the key match as a whole word. Returns an empty string when
// the header has no such field, as with "border" on a black border.
std::string Snapshot::Field(std::string_view key) const {
  std::string marker = " " + std::string(key) + "=";
  size_t at = header.find(marker);
  if (at == std::string::npos) return "";
  size_t start = at + marker.size();
  if (key == "lcd") {
    // The lcd text is last on the line and may hold spaces and quotes.
    if (header.size() < start + 2 || header[start] != '"' || header.back() != '"') return "";
    return header.substr(start + 1, header.size() - start - 2);
  }
  size_t end = header.find(' ', start);
  return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Takes cells, not bytes, and cuts at the end of the row: column 79 with length 5 on an 80-cell
// row gives the last two cells. A start outside the screen gives an empty string.
std::string Snapshot::Text(int row, int column, int length) const {
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 1 || length < 0) return "";
  const std::string& line = rows[static_cast<size_t>(row - 1)];
  std::vector<size_t> offsets = CellOffsets(line);
  size_t cells = offsets.size() - 1;
  size_t first = static_cast<size_t>(column - 1);
  if (first >= cells) return "";
  size_t last = std::min(cells, first + static_cast<size_t>(length));
  return line.substr(offsets[first], offsets[last] - offsets[first]);
}

// Returns -1 for a position outside the stored lines, which includes each position of a run
// without attributes. Column 6 is read from the two digits at offset 10.
int Snapshot::Attribute(int row, int column) const {
  if (row < 1 || row > static_cast<int>(attributes.size()) || column < 1) return -1;
  const std::string& hex = attributes[static_cast<size_t>(row - 1)];
  size_t at = static_cast<size_t>(column - 1) * 2;
  if (at + 2 > hex.size()) return -1;
  return std::stoi(hex.substr(at, 2), nullptr, 16);
}

// Looks at one row at a time, so text that wraps onto the next row is not found.
bool Snapshot::Contains(std::string_view utf8) const {
  for (const std::string& row : rows) {
    if (row.find(utf8) != std::string::npos) return true;
  }
  return false;
}

// `attributes` must be the value the run was made with, since the output itself does not say
// whether attribute lines are present. Lines before the first header are dropped.
std::vector<Snapshot> ParseSnapshots(std::string_view output, bool attributes) {
  std::vector<Snapshot> snapshots;
  bool attribute_line_next = false;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string line(output.substr(start, end - start));
    start = end + 1;
    if (line.starts_with(kHeaderStart)) {
      Snapshot s;
      s.header = line;
      size_t name_end = line.find(' ', kHeaderStart.size());
      s.name = line.substr(kHeaderStart.size(), name_end - kHeaderStart.size());
      snapshots.push_back(std::move(s));
      attribute_line_next = false;
    } else if (!snapshots.empty()) {
      if (attribute_line_next) {
        snapshots.back().attributes.push_back(std::move(line));
      } else {
        snapshots.back().rows.push_back(std::move(line));
      }
      // Flips after each line when attributes are on, so rows and attribute lines alternate;
      // without them it stays false.
      attribute_line_next = attributes && !attribute_line_next;
    }
  }
  return snapshots;
}

bool RunResult::Has(std::string_view name) const {
  for (const Snapshot& s : snapshots) {
    if (s.name == name) return true;
  }
  return false;
}

// Gives the first match if a name was used twice. The reference points into this RunResult, so the
// result must outlive it.
const Snapshot& RunResult::Snap(std::string_view name) const {
  for (const Snapshot& s : snapshots) {
    if (s.name == name) return s;
  }
  throw std::out_of_range("no snapshot named \"" + std::string(name) + "\" in the run");
}

ScriptFixture::ScriptFixture(std::string_view profile_toml)
    : profile_(machine::ParseProfile(profile_toml, "test profile")), state_("fdu-test-") {}

// An exception from the parser or the run passes through, and the output gathered so far is lost
// with it. Repeated calls on one fixture use the same state directory.
RunResult ScriptFixture::Run(std::string_view script, const machine::Program& program,
                             const std::function<void(machine::Machine&)>& after) {
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.state_dir = state_.path();
  options.max_virtual = max_virtual_;
  std::ostringstream out;
  RunResult result;
  result.exit_code = RunHeadless(profile_, options, ParseScript(script, "test script"), program,
                                 out, attributes_, after);
  result.output = out.str();
  result.snapshots = ParseSnapshots(result.output, attributes_);
  return result;
}

}  // namespace frontend
