// Typed entry into the setup fields that take it: the characters typed so
// far, and the rules that turn them into a drive type, a date or a time.
#pragma once

#include <cstdint>
#include <span>

#include "console/line_editor.h"

namespace fdu {

// The longest typed entry (date and time).
inline constexpr uint8_t kTypedMax = 8;

// What the user has typed into the current field's value area.
struct TypedEntry {
  TypedLine line;

  uint8_t TypedCount() const { return static_cast<uint8_t>(line.text.size()); }
  std::span<const uint8_t> Typed() const {
    return {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()};
  }
  // The character in the value area at `position`: typed, or a blank.
  uint8_t Shown(size_t position) const;
};

TypedEntry& Typed();

// Typing starts: Typing set, the value area blank, nothing typed.
void StartTyping();
// A typed character or Backspace into the field, `typed_max` characters at
// most: a key beyond gets the bell. The caller draws the field.
void TypeIntoField(uint8_t key, uint8_t typed_max);

// Days in `month` (1-12; others give 0) of two-digit year `year`: February
// has 29 in years divisible by 4.
uint8_t DaysInMonth(uint8_t month, uint8_t year);

// The typed type for drive C (`drive_d` false) or D. Type 0 or a type with
// a record replaces the drive's type; anything else is refused on the
// message line and the drive keeps its type.
void CommitDriveType(bool drive_d, std::span<const uint8_t> text);
// MM/DD/YY or MM/DD ("-" also separates). A refused entry is reported on the
// message line, leaves the clock alone and sets EntryRejected.
void CommitDate(std::span<const uint8_t> text);
// HH:MM:SS or HH:MM, 24-hour; refused entries as for the date.
void CommitTime(std::span<const uint8_t> text);

}  // namespace fdu
