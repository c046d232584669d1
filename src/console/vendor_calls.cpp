/*
 * Passes each vendor call straight to the current machine's BIOS and returns its answer.
 */
#include "console/vendor_calls.h"

#include "console/pc.h"

namespace fdu {

platform::VendorResult VendorBiosServices(uint16_t ax, uint8_t bl, platform::FarPtr text) {
  return Pc().bios().Vendor(ax, bl, text);
}

}  // namespace fdu
