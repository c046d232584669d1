// The [[vendor.disk_type]] tables of a profile: the BIOS's own list of hard
// disk types, which vendor function 0407h hands out.
#pragma once

#include <string_view>

#include <toml++/toml.h>

#include "machine/profile.h"

namespace machine {

// Reads root["vendor"]["disk_type"] (an array of tables with the keys type,
// cylinders, heads, precompensation, landing_zone, sectors) into
// p.vendor_disk_types, sorted by type. Without the key the list stays as it
// is. Throws ProfileError "<source>: <key>: <problem>" on anything wrong:
// a missing or out-of-range value, a type given twice, an unknown key.
void ParseVendorDiskTypes(const toml::table& root, std::string_view source, Profile& p);

}  // namespace machine
