/*
 * Turns the hard disk type tables of a parsed TOML document into a sorted list of DiskTypeProfile
 * records. ParseVendorDiskTypes checks the shape of the array, then wraps each table in an
 * EntryReader that carries the file name and the entry's path, and ReadEntry pulls the fields
 * through it with their ranges and defaults. The first problem found ends the read with a
 * ProfileError. The new list replaces the profile's only after the last entry has passed, so a
 * throw leaves the old one in place.
 */
#include "machine/profile_disk_types.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>

namespace machine {

namespace {

// Types run from 1 to 255 and none may repeat, so a longer list could not be valid.
constexpr size_t kMaxDiskTypes = 255;
// Counted in input bytes before escaping; a control byte grows to four characters, so the shown
// text can be longer than this.
constexpr size_t kMaxShownLength = 60;
constexpr std::string_view kKeys[] = {"type",         "cylinders", "heads", "precompensation",
                                      "landing_zone", "sectors"};

// Text from the file made safe to show on one line, and not too long.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kMaxShownLength)) {
    // Without the cast, a signed char of 0x80 or above would be negative and count as a control
    // character. With it UTF-8 bytes pass unchanged, while a line feed becomes \x0A.
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? fmt::format("\\x{:02X}", u) : std::string(1, c);
  }
  if (text.size() > kMaxShownLength) out += "...";
  return out;
}

std::string TypeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a number with a fraction";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

class EntryReader {
 public:
  // Only the path is owned. The source text and the table are borrowed and must outlive the
  // reader.
  EntryReader(std::string_view source, const toml::table& table, std::string path)
      : source_(source), table_(table), path_(std::move(path)) {}

  [[noreturn]] void Fail(std::string_view key, std::string_view problem) const {
    throw ProfileError(fmt::format("{}: {}.{}: {}", Shown(source_), path_, Shown(key), problem));
  }

  // The value of `key` in [min, max]; nullopt when the key is absent.
  std::optional<int64_t> Integer(std::string_view key, int64_t min, int64_t max) const {
    const toml::node* n = table_.get(key);
    if (n == nullptr) return std::nullopt;
    const auto* v = n->as_integer();
    if (v == nullptr) Fail(key, "expected an integer, got " + TypeName(*n));
    // The check is made on the 64-bit value because callers narrow the result: 256 cast to uint8_t
    // would become 0.
    if (v->get() < min || v->get() > max) {
      Fail(key, fmt::format("must be {} to {}, got {}", min, max, v->get()));
    }
    return v->get();
  }

  int64_t Required(std::string_view key, int64_t min, int64_t max) const {
    std::optional<int64_t> v = Integer(key, min, max);
    if (!v) Fail(key, "missing (every disk type needs it)");
    return *v;
  }

  // Keeps a misspelt optional key from quietly turning into its default.
  void RejectUnknownKeys() const {
    for (const auto& [key, value] : table_) {
      if (std::find(std::begin(kKeys), std::end(kKeys), key.str()) == std::end(kKeys)) {
        Fail(key.str(), "unknown key");
      }
    }
  }

 private:
  std::string_view source_;
  const toml::table& table_;
  std::string path_;
};

// Unknown keys are refused first, so "cylinder = 10" is reported as an unknown key and not as a
// missing "cylinders".
DiskTypeProfile ReadEntry(const EntryReader& r) {
  r.RejectUnknownKeys();
  DiskTypeProfile t;
  t.type = static_cast<uint8_t>(r.Required("type", 1, 255));
  t.cylinders = static_cast<uint16_t>(r.Required("cylinders", 1, 0xFFFF));
  t.heads = static_cast<uint8_t>(r.Required("heads", 1, 255));
  t.precompensation =
      static_cast<uint16_t>(r.Integer("precompensation", 0, 0xFFFF).value_or(0xFFFF));
  // Falls back to the cylinder count just read, so cylinders must be read before it: 820 cylinders
  // give landing zone 820.
  t.landing_zone =
      static_cast<uint16_t>(r.Integer("landing_zone", 0, 0xFFFF).value_or(t.cylinders));
  t.sectors = static_cast<uint8_t>(r.Integer("sectors", 1, 255).value_or(17));
  return t;
}

}  // namespace

void ParseVendorDiskTypes(const toml::table& root, std::string_view source, Profile& p) {
  const toml::table* vendor = root["vendor"].as_table();
  if (vendor == nullptr) return;
  const toml::node* node = vendor->get("disk_type");
  if (node == nullptr) return;
  const std::string key = "vendor.disk_type";
  const toml::array* list = node->as_array();
  if (list == nullptr) {
    throw ProfileError(fmt::format("{}: {}: expected an array of tables, got {}", Shown(source),
                                   key, TypeName(*node)));
  }
  if (list->size() > kMaxDiskTypes) {
    throw ProfileError(fmt::format("{}: {}: at most {} entries, got {}", Shown(source), key,
                                   kMaxDiskTypes, list->size()));
  }
  std::vector<DiskTypeProfile> types;
  // Indexed by type, holding the entry that gave it; SIZE_MAX means not seen yet. 256 slots make
  // type 255 a valid index, and slot 0 stays unused.
  std::vector<size_t> given_at(256, SIZE_MAX);
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = fmt::format("{}[{}]", key, i);
    const toml::table* entry = (*list)[i].as_table();
    if (entry == nullptr) {
      throw ProfileError(fmt::format("{}: {}: expected a table, got {}", Shown(source), path,
                                     TypeName((*list)[i])));
    }
    EntryReader reader(source, *entry, path);
    DiskTypeProfile t = ReadEntry(reader);
    if (given_at[t.type] != SIZE_MAX) {
      reader.Fail("type", fmt::format("{} is already given by {}[{}]", t.type, key,
                                      given_at[t.type]));
    }
    given_at[t.type] = i;
    types.push_back(t);
  }
  // The BIOS's directory lists its runs in ascending order.
  std::sort(types.begin(), types.end(),
            [](const DiskTypeProfile& a, const DiskTypeProfile& b) { return a.type < b.type; });
  // An empty array therefore clears the list, whereas an absent key returned earlier and kept it.
  p.vendor_disk_types = std::move(types);
}

}  // namespace machine
