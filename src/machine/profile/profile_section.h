// The reader every table of a profile goes through, and the helpers its
// messages are made with. Only the profile readers in this folder use it.
#pragma once

#include <fmt/format.h>
#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace machine::profile_reader {

// Text made safe to show on one line: control characters become \xNN.
std::string OneLine(std::string_view text);

// A value from the file, shortened so that a runaway string stays readable.
std::string Shown(std::string_view text);

std::string TypeName(toml::node_type type);

enum class Radix { kDecimal, kHex };

std::string Number(int64_t v, Radix radix);

// The processor clocks of speed codes 0..4, in MHz.
inline constexpr double kProcessorClocksMhz[] = {6.0, 8.0, 10.0, 12.5, 16.0};

template <typename E>
struct Choice {
  std::string_view text;
  E value;
};

// One table of the profile. Each reader call names a key and where its value
// goes; Finish() reports the keys no call asked for.
class Section {
 public:
  Section(std::string_view source, const toml::table& table, std::string path)
      : source_(source), table_(table), path_(std::move(path)) {}

  [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;

  std::string KeyPath(std::string_view key) const;

  Section& Flag(std::string_view key, bool& out);

  Section& Text(std::string_view key, std::string& out);

  template <typename T>
  Section& Integer(std::string_view key, T& out, int64_t min, int64_t max,
                   Radix radix = Radix::kDecimal) {
    if (const toml::node* n = Take(key)) {
      int64_t v = Expect<int64_t>(key, *n, toml::node_type::integer);
      if (v < min || v > max) {
        Fail(key, fmt::format("must be {} to {}, got {}", Number(min, radix), Number(max, radix),
                              Number(v, radix)));
      }
      out = static_cast<T>(v);
    }
    return *this;
  }

  // A number that may be written with or without a fraction; the range is
  // above `min` and up to `max`.
  Section& Real(std::string_view key, double& out, double min, double max);

  // A processor clock in MHz: one of the five the board's oscillators come in.
  Section& Clock(std::string_view key, std::optional<double>& out);

  template <typename E, size_t N>
  Section& OneOf(std::string_view key, E& out, const Choice<E> (&choices)[N]) {
    if (const toml::node* n = Take(key)) {
      auto text = Expect<std::string>(key, *n, toml::node_type::string);
      for (const Choice<E>& c : choices) {
        if (c.text == text) {
          out = c.value;
          return *this;
        }
      }
      std::string list;
      for (const Choice<E>& c : choices) {
        list += (list.empty() ? "\"" : ", \"") + std::string(c.text) + "\"";
      }
      Fail(key, fmt::format("must be one of {}, got \"{}\"", list, Shown(text)));
    }
    return *this;
  }

  // An array of values, read by `read`.
  Section& Array(std::string_view key, const std::function<void(const toml::array&)>& read);

  // A key that is read elsewhere now: giving it says where.
  Section& Moved(std::string_view key, std::string_view instead);

  // A sub-table, read by `read`.
  Section& Table(std::string_view key, const std::function<void(Section&)>& read);

  // An array of tables ([[key]]) of at most `max` entries. `start` is told
  // the number of entries before `read` sees each one.
  Section& Tables(std::string_view key, size_t max, const std::function<void(size_t)>& start,
                  const std::function<void(Section&, size_t)>& read);

  void Finish() const;

 private:
  const toml::node* Take(std::string_view key);
  // An integer or a number with a fraction, as a number with a fraction.
  double ExpectNumber(std::string_view key, const toml::node& n) const;

  template <typename T>
  T Expect(std::string_view key, const toml::node& n, toml::node_type type) const {
    if (n.type() != type) {
      Fail(key, fmt::format("expected {}, got {}", TypeName(type), TypeName(n.type())));
    }
    return *n.value<T>();
  }

  std::string_view source_;
  const toml::table& table_;
  std::string path_;
  std::set<std::string> taken_;
};

}  // namespace machine::profile_reader
