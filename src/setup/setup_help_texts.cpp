// The words of the setup help pages.
#include <array>

#include "console/console_state.h"
#include "setup/setup_fields.h"
#include "setup/setup_help.h"

namespace fdu {

namespace {

// Last line of the field pages, except the hard disk page, which mentions F7 together with F2 in
// its own words. At 70 characters from column 5 it ends in column 74, so there is little room to
// lengthen it.
constexpr std::string_view kMoreHelp =
    "Press F7 again for more general information about the setup procedure.";

// A line of a field page. The column is fixed at 5, so any further indent has to be blanks in the
// text itself.
constexpr PlacedText Body(uint8_t row, std::string_view text) { return {row, 5, kPalBody, text}; }
// The column isn't computed: each caller picks it so that the title is centred near column 40. The
// diskette title, for example, has 27 characters with its outer blanks and starts in 27, so it
// ends in 53. A changed title needs a new column.
constexpr PlacedText Title(uint8_t column, std::string_view text) {
  return {1, column, kPalFrame, text};
}

// Drives A and B share this page, so it speaks of both. The array's length is deduced from the
// entries, here and in the tables below, so a line can be added without changing a count.
constexpr std::array kDisketteHelp = {
    Title(27, " Diskette Drive Field Help "),
    Body(3, "You were in a diskette drive field when you asked for help."),
    Body(5, "Each diskette drive field shows the kind of drive the system expects"),
    Body(6, "at that position.  Press \"Next Choice\" until the description matches"),
    Body(7, "the diskette drive installed in your system, or shows \"No drive"),
    Body(8, "installed\" when there is none.  The first diskette drive is drive A,"),
    Body(9, "the second one drive B."),
    Body(11, kMoreHelp),
};

// The one field page with a number in its title, because F2 goes on from it to the type list.
// Those list pages are drawn by DrawTypeListPage and have no text here.
constexpr std::array kHardDiskHelp = {
    Title(22, " Hard Disk Drive Field Help - Page 1 "),
    Body(3, "You were in a hard disk drive field when you asked for help."),
    Body(5, "Type the type number of the hard disk drive installed in your system,"),
    Body(6, "or press \"Next Choice\" to scroll through the valid types.  The type"),
    Body(7, "tells the system the drive's capacity and its numbers of cylinders and"),
    Body(8, "heads; the other values on the line change by themselves to match the"),
    Body(9, "type you select."),
    Body(11, "Type 0 when no hard disk drive is installed at this position."),
    Body(13, "Press F2 to display a list of the hard disk drive types, or press"),
    Body(14, "F7 again if you would like more general information about the setup"),
    Body(15, "procedure."),
};

// Like the other pages for fields with choices, this names only "Next Choice"; the key for the
// previous choice is explained on the first general page.
constexpr std::array kDisplayHelp = {
    Title(22, " Primary Display Adapter Field Help "),
    Body(3, "You were in the primary display adapter field when you asked for"),
    Body(4, "help."),
    Body(6, "This field names the display adapter the system uses as its primary"),
    Body(7, "display when you turn it on.  Press \"Next Choice\" until the"),
    Body(8, "description matches the adapter installed in your system."),
    Body(10, "Select one of the \"GDA\" settings only when a GDA is installed, in the"),
    Body(11, "color or monochrome mode of the monitor connected to it."),
    Body(14, kMoreHelp),
};

// The ranges, the "-" separator and the optional year are promises about typed dates, which
// CommitDate receives from the key loop. Change the text and the entry rules together.
constexpr std::array kDateHelp = {
    Title(32, " Date Field Help "),
    Body(3, "You were in the date field when you asked for help."),
    Body(5, "Type today's date in the following numeric format:"),
    Body(7, "     MM/DD/YY"),
    Body(9, "where MM is the month (1 to 12), DD the day of the month (1 to 31) and"),
    Body(10, "YY the last two digits of the year (0 to 99).  The numbers may also be"),
    Body(11, "separated by \"-\"; when you leave out the year, the year shown stays."),
    Body(13, "The date runs on by itself; it is stored in the computer's clock when"),
    Body(14, "you save the settings."),
    Body(18, kMoreHelp),
};

// As with the date, the format described here must agree with what CommitTime accepts, including
// HH:MM without seconds.
constexpr std::array kTimeHelp = {
    Title(32, " Time Field Help "),
    Body(3, "You were in the time field when you asked for help."),
    Body(5, "Type the time of day in 24-hour form, in the following format:"),
    Body(7, "     HH:MM:SS"),
    Body(9, "where HH is the hour (0 to 23), MM the minutes (0 to 59) and SS the"),
    Body(10, "seconds (0 to 59).  The seconds may be left out: HH:MM sets them to 0."),
    Body(11, "For a quarter to five in the afternoon, for example, type 16:45."),
    Body(13, "The time runs on by itself; it is stored in the computer's clock when"),
    Body(14, "you save the settings."),
    Body(19, kMoreHelp),
};

// The speed switch page refers to this field as "the system speed field", so the two pages must
// keep the same name for it.
constexpr std::array kSpeedHelp = {
    Title(32, " Speed Field Help "),
    Body(3, "You were in the system speed field when you asked for help."),
    Body(5, "This field selects the speed at which the processor runs when you turn"),
    Body(6, "on the system: the high speed or the standard speed.  Press \"Next"),
    Body(7, "Choice\" to switch between the two settings."),
    Body(9, "Some programs written for slower computers work correctly only at the"),
    Body(10, "standard speed.  The setting takes effect the next time the system is"),
    Body(11, "started."),
    Body(15, kMoreHelp),
};

// With "Off" the reader is sent to the system speed field. That works because the form shows the
// switch field only on machines that show the speed field too.
constexpr std::array kSpeedSwitchHelp = {
    Title(25, " Clock Speed Switch Field Help "),
    Body(3, "You were in the clock speed switch field when you asked for"),
    Body(4, "help."),
    Body(6, "This field decides whether the clock speed switch works after you turn"),
    Body(7, "on the system.  \"On\" lets you change the processor speed with the"),
    Body(8, "switch while the system runs; \"Off\" disables the switch, and the"),
    Body(9, "system keeps the speed chosen in the system speed field."),
    Body(11, "Press \"Next Choice\" to switch between the two settings.  The setting"),
    Body(12, "takes effect the next time the system is started."),
    Body(18, kMoreHelp),
};

// The clock speed switch is covered here as well, since a machine with a front panel doesn't show
// the separate speed switch field.
constexpr std::array kFrontPanelHelp = {
    Title(27, " Front Panel Controls Help "),
    Body(3, "You were in the front panel controls field when you asked for"),
    Body(4, "help."),
    Body(6, "This field decides whether the controls of the front panel work after"),
    Body(7, "you turn on the system.  \"On\" enables the pushbuttons and the clock"),
    Body(8, "speed switch of the front panel; \"Off\" disables them, so that they"),
    Body(9, "cannot be operated by accident."),
    Body(11, "Press \"Next Choice\" to switch between the two settings.  The setting"),
    Body(12, "takes effect the next time the system is started."),
    Body(19, kMoreHelp),
};

// The field is shown together with the front panel controls field, but each has its own page and
// its own setting.
constexpr std::array kLcdHelp = {
    Title(30, " LCD Panel Field Help "),
    Body(3, "You were in the LCD field when you asked for help."),
    Body(5, "This field decides whether the liquid crystal display of the front"),
    Body(6, "panel comes on when you turn on the system.  \"On\" lets the panel show"),
    Body(7, "its messages; \"Off\" keeps it dark."),
    Body(9, "Press \"Next Choice\" to switch between the two settings.  The setting"),
    Body(10, "takes effect the next time the system is started."),
    Body(18, kMoreHelp),
};

// This field depends on the machine's keyclick alone, so its page can be reached with or without a
// front panel or a selectable speed.
constexpr std::array kKeyclickHelp = {
    Title(30, " Keyclick Field Help "),
    Body(3, "You were in the keyclick field when you asked for help."),
    Body(5, "This field decides whether the keyboard clicks at each key you press,"),
    Body(6, "from the moment you turn on the system.  \"On\" makes the keys click;"),
    Body(7, "\"Off\" keeps them quiet."),
    Body(9, "Press \"Next Choice\" to switch between the two settings.  The setting"),
    Body(10, "takes effect the next time the system is started."),
    Body(17, kMoreHelp),
};

// The three general titles are equally long, 44 characters with their outer blanks, so one column
// centres them all: 19 to 62.
constexpr PlacedText GeneralTitle(std::string_view text) { return {1, 19, kPalFrame, text}; }
// Unlike Body this takes a column, because the general pages have a two-column key list and
// indented continuation lines.
constexpr PlacedText Text(uint8_t row, uint8_t column, std::string_view text) {
  return {row, column, kPalBody, text};
}
// Placed like Text, but in the emphasis colour, for column heads and section heads.
constexpr PlacedText Heading(uint8_t row, uint8_t column, std::string_view text) {
  return {row, column, kPalEmphasis, text};
}
// The row is fixed at 21, just above the two caption rows 22 and 23.
constexpr PlacedText KeyName(uint8_t column, std::string_view name) {
  return {21, column, kPalKeyLabel, name};
}
// One of the two lines under a key name. The texts are all eight characters wide, padded with
// blanks, so that captions line up and a blank one covers the same width.
constexpr PlacedText Caption(uint8_t row, uint8_t column, std::string_view text) {
  return {row, column, kPalKeyCaption, text};
}
// The longest key labels, such as "Restore Settings", have 16 characters and end in column 18.
// With the functions starting in 23, four blank columns stay between the two lists.
constexpr uint8_t kKeyColumn = 3;
constexpr uint8_t kFunctionColumn = 23;

// F1 has blank captions because PreviousPage refuses to go below page 0, while F2 leads on. The F1
// and F2 entries must stay in each general page, as DrawGeneralHelpPage doesn't draw these two
// keys itself.
constexpr std::array kGeneralPage1 = {
    GeneralTitle(" General Help for the Setup Screen - Page 1 "),
    Text(3, 3, "The setup screen displays the components of your system that it must"),
    Text(4, 3, "identify, in fields that show their current settings.  It also shows"),
    Text(5, 3, "the date, the time and the general system options of the computer.  The"),
    Text(6, 3, "keys at the bottom of the screen perform these setup functions:"),
    Heading(8, kKeyColumn, "Key label"),
    Heading(8, kFunctionColumn, "Function"),
    Text(10, kKeyColumn, "Prev Choice"),
    Text(10, kFunctionColumn, "Displays previous setting in highlighted field"),
    Text(12, kKeyColumn, "Next Choice"),
    Text(12, kFunctionColumn, "Displays next setting in highlighted field"),
    Text(14, kKeyColumn, "Default Settings"),
    Text(14, kFunctionColumn, "Returns all settings to factory definitions"),
    KeyName(2, "F1"),
    KeyName(12, "F2"),
    Caption(22, 2, "        "),
    Caption(23, 2, "        "),
    Caption(22, 12, "  Next  "),
    Caption(23, 12, "  Page  "),
};

// The middle page, so both F1 and F2 have captions. The numbered steps run on into the next page,
// which starts at 3; adding a step here means renumbering there.
constexpr std::array kGeneralPage2 = {
    GeneralTitle(" General Help for the Setup Screen - Page 2 "),
    Heading(3, kKeyColumn, "Key label"),
    Heading(3, kFunctionColumn, "Function"),
    Text(5, kKeyColumn, "Restore Settings"),
    Text(5, kFunctionColumn, "Restores all settings to those last saved in memory"),
    Text(7, kKeyColumn, "Save Settings"),
    Text(7, kFunctionColumn, "Saves all current settings in memory (pressed twice)"),
    Text(9, kKeyColumn, "Help"),
    Text(9, kFunctionColumn, "Displays help screen specific to highlighted field"),
    Text(11, kKeyColumn, "Main Menu"),
    Text(11, kFunctionColumn, "Returns to System Setup and Test Utility menu"),
    Heading(13, 3, "To set up your system:"),
    Text(15, 3, "1.  Press the arrow keys or the TAB key to highlight the fields."),
    Text(17, 3, "2.  Press the \"Next Choice\" key until the correct setting for"),
    Text(18, 7, "your system is displayed."),
    KeyName(2, "F1"),
    KeyName(12, "F2"),
    Caption(22, 2, "Previous"),
    Caption(23, 2, "  Page  "),
    Caption(22, 12, "  Next  "),
    Caption(23, 12, "  Page  "),
};

// F2 has blank captions because NextPage stops here. A fourth page would need a higher
// kLastGeneralPage, a new case in GeneralHelpText and a "Next Page" caption on this page.
constexpr std::array kGeneralPage3 = {
    GeneralTitle(" General Help for the Setup Screen - Page 3 "),
    Text(3, 3, "3.  Press the \"Help\" key whenever you want to know more about the"),
    Text(4, 7, "highlighted field."),
    Text(6, 3, "The memory fields show the amount of memory installed in your system."),
    Text(7, 3, "When the amount has changed, store the new amount with \"Save Settings\"."),
    Heading(9, 3, "Enter the correct time and date:"),
    Text(11, 3, "Highlight the date or the time field and type the new value in it."),
    Heading(13, 3, "Save the new settings in the computer's memory:"),
    Text(15, 3, "When every field shows the correct setting, press \"Save Settings\"."),
    Text(16, 3, "The system asks you to press the key again; check all of the fields"),
    Text(17, 3, "first, and then press \"Save Settings\" a second time"),
    Text(18, 3, "to enter the new definitions into the computer's memory."),
    KeyName(2, "F1"),
    KeyName(12, "F2"),
    Caption(22, 2, "Previous"),
    Caption(23, 2, "  Page  "),
    Caption(22, 12, "        "),
    Caption(23, 12, "        "),
};

}  // namespace

// The arrays differ in length, and a span lets one return type serve them all. It points into
// constants that live as long as the program, so callers may keep it.
std::span<const PlacedText> FieldHelpText(uint8_t field) {
  switch (field) {
    case kFieldDisketteA:
    case kFieldDisketteB:
      return kDisketteHelp;
    case kFieldHardDiskC:
    case kFieldHardDiskD:
      return kHardDiskHelp;
    case kFieldDisplay:
      return kDisplayHelp;
    case kFieldDate:
      return kDateHelp;
    case kFieldTime:
      return kTimeHelp;
    case kFieldSpeed:
      return kSpeedHelp;
    case kFieldSpeedSwitch:
      return kSpeedSwitchHelp;
    case kFieldFrontPanel:
      return kFrontPanelHelp;
    case kFieldLcdPanel:
      return kLcdHelp;
    case kFieldKeyclick:
      return kKeyclickHelp;
    // The memory field ends up here: it is never highlighted, so help isn't asked for on it.
    // Unknown numbers get the same empty span.
    default:
      return {};
  }
}

// `page` counts from 0 but the titles count from 1, so page 0 returns the text titled "Page 1". A
// number above 2 gives an empty span.
std::span<const PlacedText> GeneralHelpText(uint8_t page) {
  switch (page) {
    case 0:
      return kGeneralPage1;
    case 1:
      return kGeneralPage2;
    case 2:
      return kGeneralPage3;
    default:
      return {};
  }
}

}  // namespace fdu
