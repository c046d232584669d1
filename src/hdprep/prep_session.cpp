/*
 * Fetches the preparation's record from the current program records and derives the drive's two
 * numberings from it.
 */
#include "hdprep/prep_session.h"

#include "console/program_records.h"

namespace fdu::hdprep {

PrepSession& Session() { return CurrentRecords().Record<PrepSession>(); }

uint8_t DriveIndex() { return Session().SelectedDrive == kDriveCodeD ? 1 : 0; }

uint8_t BiosDriveNumber() { return static_cast<uint8_t>(0x80 + DriveIndex()); }

}  // namespace fdu::hdprep
