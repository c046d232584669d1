#include "setup/setup_fields.h"

#include "console/program_records.h"
#include "setup/setup_field_draw.h"
#include "setup/setup_texts.h"

namespace fdu {

namespace {

constexpr const auto& kLabels = setup_texts::kFieldLabels;

// The full form, as a machine with every option has it.
constexpr SetupFields kFullForm = {{
    // label, label at, value at, width, shown, choices, typed, typed max
    {kLabels[0], 4, 46, 4, 64, 5, true, false, false, 0},
    {kLabels[1], 7, 6, 7, 24, 42, true, true, false, 0},
    {kLabels[2], 8, 6, 8, 24, 42, true, true, false, 0},
    {kLabels[3], 9, 6, 9, 31, 3, true, true, true, 3},
    {kLabels[4], 10, 6, 10, 31, 3, true, true, true, 3},
    {kLabels[5], 13, 6, 13, 31, 37, true, true, false, 0},
    {kLabels[6], 16, 6, 16, 20, 8, true, false, true, 8},
    {kLabels[7], 16, 31, 16, 37, 8, true, false, true, 8},
    {kLabels[8], 17, 6, 17, 20, 8, true, true, false, 0},
    {kLabels[9], 17, 31, 17, 51, 3, true, true, false, 0},
    {kLabels[10], 17, 31, 17, 53, 3, true, true, false, 0},
    {kLabels[11], 17, 59, 17, 73, 3, true, true, false, 0},
    {kLabels[12], 18, 6, 18, 20, 3, true, true, false, 0},
}};

// Target of each movement from each field. Field 0 is never the current
// field; its entries only keep the tables total.
constexpr std::array<NavigationTable, kNavigationTableCount> kFullNavigation = {{
    // from:  0  1   2  3  4  5  6  7  8   9  10  11  12
    /* next */ {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1},
    /* prev */ {1, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    /* up */ {1, 12, 1, 2, 3, 4, 5, 5, 6, 7, 7, 7, 8},
    /* down */ {1, 2, 3, 4, 5, 6, 8, 8, 12, 10, 12, 12, 1},
    /* left */ {1, 1, 2, 3, 4, 5, 7, 6, 11, 8, 9, 10, 12},
    /* right */ {1, 1, 2, 3, 4, 5, 7, 6, 9, 10, 11, 8, 12},
}};

constexpr uint8_t kFirstField = kFieldDisketteA;

struct Form {
  SetupFields fields = kFullForm;
  std::array<NavigationTable, kNavigationTableCount> navigation = kFullNavigation;
  uint8_t current = kFirstField;
};

Form& TheForm() { return CurrentRecords().Record<Form>(); }

NavigationTable& Table(Movement movement) {
  return TheForm().navigation[static_cast<size_t>(movement)];
}

uint8_t LastShownField() {
  const SetupFields& fields = TheForm().fields;
  for (uint8_t field = kSetupFieldCount - 1; field > kFirstField; --field) {
    if (fields[field].FieldShown) return field;
  }
  return kFirstField;
}

}  // namespace

const SetupFields& SetupFieldTable() { return TheForm().fields; }

const NavigationTable& SetupNavigationTable(Movement movement) { return Table(movement); }

uint8_t& CurrentField() { return TheForm().current; }

void ConfigureSetupFields(bool front_panel_present, bool speed_selectable,
                          bool keyclick_available) {
  TheForm() = Form{};
  SetupFields& fields = TheForm().fields;
  if (front_panel_present) {
    fields[kFieldSpeedSwitch].FieldShown = false;
  } else {
    fields[kFieldFrontPanel].FieldShown = false;
    fields[kFieldLcdPanel].FieldShown = false;
  }
  if (!speed_selectable) {
    fields[kFieldSpeed].FieldShown = false;
    fields[kFieldSpeedSwitch].FieldShown = false;
  }
  if (front_panel_present && !speed_selectable) {
    // The speed field's place is free: the panel options move into it.
    SetupField& panel = fields[kFieldFrontPanel];
    panel.label_column = 6;
    panel.value_column = 28;
    SetupField& lcd = fields[kFieldLcdPanel];
    lcd.label_column = 34;
    lcd.value_column = 48;
    Table(Movement::kUp)[kFieldFrontPanel] = kFieldDate;
    Table(Movement::kUp)[kFieldLcdPanel] = kFieldTime;
    Table(Movement::kUp)[kFieldKeyclick] = kFieldFrontPanel;
    Table(Movement::kDown)[kFieldDate] = kFieldFrontPanel;
    Table(Movement::kDown)[kFieldTime] = kFieldLcdPanel;
  }
  if (speed_selectable) Table(Movement::kDown)[kFieldTime] = kFieldSpeedSwitch;
  if (!keyclick_available) fields[kFieldKeyclick].FieldShown = false;
}

uint8_t MovementTarget(uint8_t from, Movement movement) {
  if (movement == Movement::kFirst) return kFirstField;
  if (movement == Movement::kLast) return LastShownField();
  const SetupFields& fields = TheForm().fields;
  const NavigationTable& table = Table(movement);
  uint8_t target = table[from];
  // Every chain of hidden fields ends on a shown one within the table's
  // length; the bound only keeps a damaged table from hanging the screen.
  for (uint8_t step = 0; step < kSetupFieldCount && !fields[target].FieldShown; ++step) {
    target = table[target];
  }
  return fields[target].FieldShown ? target : from;
}

void MoveHighlight(Movement movement) {
  const uint8_t target = MovementTarget(CurrentField(), movement);
  DrawField(CurrentField(), false);
  CurrentField() = target;
  DrawField(target, true);
}

}  // namespace fdu
