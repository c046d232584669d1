// The machine's INT 15h extension functions (AH = 04h, 06h, 07h).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace fdu {

// Vendor function numbers (AX) the program uses.
inline constexpr uint16_t kVendorReadSpeed = 0x0402;
inline constexpr uint16_t kVendorSpeedSelectable = 0x0404;
inline constexpr uint16_t kVendorSpeedCodes = 0x0405;
inline constexpr uint16_t kVendorDiskTypeDirectory = 0x0407;
inline constexpr uint16_t kVendorKeyclickOn = 0x0409;
inline constexpr uint16_t kVendorKeyclickOff = 0x040A;
inline constexpr uint16_t kVendorLcdAddChar = 0x0600;
inline constexpr uint16_t kVendorLcdShowLine = 0x0601;
inline constexpr uint16_t kVendorPanelState = 0x0700;
inline constexpr uint16_t kVendorPanelControl = 0x0701;
inline constexpr uint16_t kVendorPanelRestore = 0x0702;
inline constexpr uint16_t kVendorFrontPanel = 0x0705;
inline constexpr uint16_t kVendorConsoleKind = 0x0707;

// 0701h takes the front panel state byte of 0700h shifted right by 2; the
// tests set bit 1 of it while they run.
inline constexpr int kPanelControlShift = 2;
inline constexpr uint8_t kPanelControlTestBit = 0x02;

// Calls one vendor function with AX, BL and DS:SI; gives AX and ES:BX after
// it. AL still holding the sub-function means the function is not there.
platform::VendorResult VendorBiosServices(uint16_t ax, uint8_t bl = 0, platform::FarPtr text = {});

}  // namespace fdu
