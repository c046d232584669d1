// The readers of a profile's larger tables, each in the file beside this one
// that is named for it, and the port check run on the whole profile. Only
// the profile readers in this folder use them.
#pragma once

#include <string_view>

#include "machine/profile/profile.h"
#include "machine/profile/profile_section.h"

namespace machine::profile_reader {

// [vendor] and its [[vendor.disk_type]] list (profile_vendor.cpp).
void ReadVendor(Section& s, Profile& p);

// [faults]: one table per device (profile_faults.cpp).
void ReadFaults(Section& s, Profile& p);

// [faults.fda], [faults.fdb], [faults.hdc] and [faults.hdd]: the drives and
// their bad sectors and tracks (profile_disks.cpp).
void ReadDiskFaults(Section& s, Profile& p);

// One entry of [[serial]], [[parallel]] or [[multiport]] (profile_ports.cpp).
void ReadSerial(Section& s, SerialPortProfile& port);
void ReadParallel(Section& s, ParallelPortProfile& port);
void ReadMultiport(Section& s, MultiportBoardProfile& board);

// Rejects cards that answer the same ports, printer ports on a serial port's
// line and multiport boards in the same bank (profile_ports.cpp).
void CheckPortsApart(std::string_view source, const Profile& p);

}  // namespace machine::profile_reader
