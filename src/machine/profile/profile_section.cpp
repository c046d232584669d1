// The profile's table reader: the type, range and choice checks every key
// goes through, and the messages naming the file and the key.
#include "machine/profile/profile_section.h"

#include "machine/profile/profile.h"

#include <algorithm>
#include <utility>

namespace machine::profile_reader {

namespace {

// Reads one TOML table key by key, checks each value and throws ProfileError at the first problem,
// naming the file and the key's path. Reader calls go through Take, which notes the key as asked
// for; a present value is checked and then stored, and an absent one leaves the caller's default
// alone. Table and Tables build a nested Section with a longer path, let the callback read it and
// then call Finish, which refuses keys nobody asked for. A Section made elsewhere needs its own
// Finish after the last read.
constexpr size_t kMaxShownLength = 60;

}  // namespace

std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and wrongly escaped as
    // control characters.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += fmt::format("\\x{:02X}", u);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Shown(std::string_view text) {
  // The cut comes before the escaping, so the limit counts input bytes: 60 control characters
  // still show as 240.
  std::string out = OneLine(text.substr(0, kMaxShownLength));
  if (text.size() > kMaxShownLength) out += "...";
  return out;
}

std::string TypeName(toml::node_type type) {
  switch (type) {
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

std::string Number(int64_t v, Radix radix) {
  if (radix == Radix::kHex) {
    // Negating as unsigned keeps INT64_MIN from overflowing; -16 becomes "-0x10".
    return v < 0 ? fmt::format("-0x{:X}", -static_cast<uint64_t>(v)) : fmt::format("0x{:X}", v);
  }
  return fmt::format("{}", v);
}

void Section::Fail(std::string_view key, std::string_view problem) const {
  // Callers rely on this never returning: several dereference a pointer right after the check that
  // calls it.
  throw ProfileError(fmt::format("{}: {}: {}", OneLine(source_), KeyPath(key), problem));
}

std::string Section::KeyPath(std::string_view key) const {
  // The top table has an empty path and so gets no leading dot; inside "serial[0]" the key "irq"
  // becomes "serial[0].irq".
  return path_.empty() ? Shown(key) : path_ + "." + Shown(key);
}

Section& Section::Flag(std::string_view key, bool& out) {
  if (const toml::node* n = Take(key)) out = Expect<bool>(key, *n, toml::node_type::boolean);
  return *this;
}

Section& Section::Text(std::string_view key, std::string& out) {
  if (const toml::node* n = Take(key)) {
    out = Expect<std::string>(key, *n, toml::node_type::string);
  }
  return *this;
}

Section& Section::Real(std::string_view key, double& out, double min, double max) {
  if (const toml::node* n = Take(key)) {
    const double v = ExpectNumber(key, *n);
    // Written as a negated test so that NaN, which TOML allows, is refused as well.
    if (!(v > min && v <= max)) {
      Fail(key, fmt::format("must be above {} and at most {}, got {}", min, max, v));
    }
    out = v;
  }
  return *this;
}

Section& Section::Clock(std::string_view key, std::optional<double>& out) {
  if (const toml::node* n = Take(key)) {
    const double v = ExpectNumber(key, *n);
    // Exact comparison works because all five clocks have exact binary forms, and an integer 8
    // arrives here as 8.0.
    if (std::find(std::begin(kProcessorClocksMhz), std::end(kProcessorClocksMhz), v) ==
        std::end(kProcessorClocksMhz)) {
      Fail(key, fmt::format("must be 6, 8, 10, 12.5 or 16, got {}", v));
    }
    out = v;
  }
  return *this;
}

Section& Section::Array(std::string_view key,
                        const std::function<void(const toml::array&)>& read) {
  if (const toml::node* n = Take(key)) {
    const toml::array* a = n->as_array();
    if (!a) Fail(key, "expected an array, got " + TypeName(n->type()));
    // An empty array is still passed on, which lets a reader tell [] from a missing key.
    read(*a);
  }
  return *this;
}

Section& Section::Moved(std::string_view key, std::string_view instead) {
  if (Take(key)) Fail(key, fmt::format("has moved: {}", instead));
  return *this;
}

Section& Section::Table(std::string_view key, const std::function<void(Section&)>& read) {
  if (const toml::node* n = Take(key)) {
    const toml::table* t = n->as_table();
    if (!t) Fail(key, "expected a table, got " + TypeName(n->type()));
    Section sub(source_, *t, KeyPath(key));
    read(sub);
    sub.Finish();
  }
  return *this;
}

Section& Section::Tables(std::string_view key, size_t max,
                         const std::function<void(size_t)>& start,
                         const std::function<void(Section&, size_t)>& read) {
  if (const toml::node* n = Take(key)) {
    const toml::array* a = n->as_array();
    if (!a) Fail(key, "expected an array of tables, got " + TypeName(n->type()));
    if (a->size() > max) Fail(key, fmt::format("at most {} entries, got {}", max, a->size()));
    // Runs before any entry is read, and with 0 for an empty array, so the caller can size its
    // list first.
    start(a->size());
    for (size_t i = 0; i < a->size(); ++i) {
      std::string path = fmt::format("{}[{}]", KeyPath(key), i);
      const toml::table* t = (*a)[i].as_table();
      if (!t) {
        // Thrown directly because path is already complete; Fail would put this table's path in
        // front again.
        throw ProfileError(fmt::format("{}: {}: expected a table, got {}", OneLine(source_), path,
                                       TypeName((*a)[i].type())));
      }
      Section sub(source_, *t, path);
      read(sub, i);
      sub.Finish();
    }
  }
  return *this;
}

void Section::Finish() const {
  for (const auto& [key, value] : table_) {
    if (!taken_.contains(std::string(key.str()))) Fail(key.str(), "unknown key");
  }
}

double Section::ExpectNumber(std::string_view key, const toml::node& n) const {
  if (auto i = n.as_integer()) return static_cast<double>(i->get());
  if (auto f = n.as_floating_point()) return f->get();
  Fail(key, "expected a number, got " + TypeName(n.type()));
  // Not reached, since Fail throws.
  return 0;
}

const toml::node* Section::Take(std::string_view key) {
  taken_.insert(std::string(key));
  return table_.get(key);
}

}  // namespace machine::profile_reader
