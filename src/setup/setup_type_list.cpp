// The hard disk help pages after the first: every valid hard disk type with
// its geometry, thirty to a page in two columns.
#include <string>

#include "console/console_state.h"
#include "console/key_footer.h"
#include "setup/disk_types.h"
#include "setup/setup_help.h"
#include "setup/setup_numbers.h"

namespace fdu {

namespace {

constexpr int kLinesPerColumn = 15;  // rows 4..18
constexpr int kTypesPerPage = 2 * kLinesPerColumn;
constexpr int kLastType = 255;
constexpr uint8_t kHeadingRow = 3;
constexpr uint8_t kFirstLineRow = 4;
constexpr std::string_view kHeading = "Type Capacity  Cyl  Heads Precomp";

struct ListColumn {
  uint8_t heading_column;
  uint8_t line_column;
};
constexpr ListColumn kLeftColumn = {5, 4};
constexpr ListColumn kRightColumn = {44, 43};

// The first type from `type` on that has a record; kLastType + 1 when none.
int NextValidType(int type) {
  while (type <= kLastType && FindDiskType(static_cast<uint8_t>(type)) == nullptr) ++type;
  return type;
}

// The capacity with its unit and the blanks before the cylinders. A
// capacity of five digits (a BIOS list can describe drives of 10 GB and
// more) would fill its field to the type's last digit and read as one
// number with it ("6065535MB"); it moves one column right instead, into the
// blanks before the cylinders, so a blank always keeps the columns apart.
std::string CapacityField(uint16_t megabytes) {
  constexpr uint16_t kFiveDigits = 10000;
  if (megabytes >= kFiveDigits) return " " + std::to_string(megabytes) + "MB ";
  return DecimalField(megabytes) + "MB  ";
}

std::string TypeLine(int type) {
  const DiskParameterRecord record = *FindDiskType(static_cast<uint8_t>(type));
  return DecimalField(static_cast<uint16_t>(type)) + CapacityField(DiskCapacityMb(record)) +
         DecimalField(record.Cylinders) + DecimalField(record.Heads) + "   " +
         DecimalField(record.PrecompCylinder);
}

// Prints up to one column of types from `type` on; gives the type to go on from.
int PrintColumn(const ListColumn& column, int type) {
  PrintPlaced({kHeadingRow, column.heading_column, kPalEmphasis, kHeading});
  for (int line = 0; line < kLinesPerColumn; ++line) {
    type = NextValidType(type);
    if (type > kLastType) break;
    PrintPlaced(
        {static_cast<uint8_t>(kFirstLineRow + line), column.line_column, kPalBody, TypeLine(type)});
    ++type;
  }
  return type;
}

}  // namespace

void DrawTypeListPage(uint8_t page) {
  DrawFrame(kKeyFooterFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlaced(
      {1, 22, kPalFrame, " Hard Disk Drive Field Help - Page " + std::to_string(page + 1) + " "});
  int type = 1;
  for (int skipped = 0; skipped < kTypesPerPage * (page - 1); ++skipped) {
    type = NextValidType(type);
    if (type > kLastType) break;
    ++type;
  }
  type = PrintColumn(kLeftColumn, type);
  if (NextValidType(type) <= kLastType) type = PrintColumn(kRightColumn, type);
  const bool continued = NextValidType(type) <= kLastType;

  DrawKeyLabels();
  DrawKeyCaption(2, "Previous", "  Page  ");
  if (continued) {
    PrintPlaced({19, 53, kPalBody, "(continued on next page)"});
    DrawKeyCaption(12, "  Next  ", "  Page  ");
  } else {
    SetupHelp().LastTypeListPage = page;
    DrawKeyCaption(12, kEmptyCaption, kEmptyCaption);
  }
  DrawFieldHelpCaptions();
  HideCursor();
}

}  // namespace fdu
