// Filling the setup record from CMOS, the factory defaults and the BIOS, and
// writing it back.

#include <cstdlib>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "setup/cmos_layout.h"
#include "setup/setup_clock.h"
#include "setup/setup_config.h"

namespace fdu {

namespace {

// Image positions of the registers the record interprets.
constexpr size_t At(uint8_t cmos_register) { return cmos_register - kCmosImageFirst; }
// Registers 10h-1Ah are read into the image; 1Bh-2Dh never are.
constexpr size_t kImageBytesRead = At(kCmosHardDiskTypeD) + 1;

constexpr uint8_t kShutdownRestart = 0x00;  // shutdown code: a reset goes through POST
constexpr uint8_t kExtendedTypeNibble = 0x0F;
constexpr uint8_t kEquipmentTwoDiskettes = 0x40;
constexpr uint8_t kEquipmentDiskettes = 0x01;
constexpr uint8_t kEquipmentDisplayShift = 4;
constexpr uint8_t kAdapterLowBits = 0x03;
constexpr uint8_t kAdapterGdaBit = 0x04;

constexpr platform::FarPtr kOptionRom{0xC000, 0x0000};

constexpr uint8_t kDefaultDisketteA = kDiskette1200K;
constexpr uint8_t kDefaultDisketteB = kDiskette360K;
constexpr uint8_t kDefaultHardDiskC = 2;
constexpr uint8_t kDefaultHardDiskD = 0;

constexpr uint8_t kCenturyBefore2000 = 0x19;
constexpr uint8_t kCenturyAfter2000 = 0x20;
constexpr uint8_t kFirstYearOf1900s = 80;  // two-digit years 80-99 are 19xx
constexpr uint8_t kStandardTime = 0;

bool CmosConfigInvalid() { return (CmosRead(kCmosDiagnostic) & kDiagConfigInvalid) != 0; }

uint8_t Low(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }
uint8_t High(uint16_t value) { return static_cast<uint8_t>(value >> 8); }

}  // namespace

void InitSetupConfig() {
  Config().BaseMemoryKb = Pc().bios().BaseMemoryKb();
  // The carry of AH=88h is not looked at: a BIOS without it leaves a size of
  // its own choosing in AX, which is what gets shown.
  Config().ExpansionMemoryKb = Pc().bios().ExtendedMemoryKb();
  ReadCmosConfig();
}

void ReadCmosConfig() {
  SetupConfig& config = Config();
  CmosImage& image = SetupImage();
  const uint8_t status = CmosRead(kCmosDiagnostic);
  if ((status & kDiagConfigInvalid) != 0) {
    SetupFlags().ConfigErased = true;
    LoadDefaultConfig();
    return;
  }
  if ((status & kDiagMemorySizeDiffers) != 0) SetupFlags().MemorySizeChanged = true;
  for (size_t i = 0; i < kImageBytesRead; ++i) {
    image[i] = CmosRead(static_cast<uint8_t>(kCmosImageFirst + i));
  }
  config.SystemOptions = CmosRead(kCmosSystemOptions);

  const uint8_t diskettes = image[At(kCmosDisketteTypes)];
  config.DisketteTypeA = static_cast<uint8_t>(diskettes >> 4);
  config.DisketteTypeB = static_cast<uint8_t>(diskettes & 0x0F);

  const uint8_t hard_disks = image[At(kCmosHardDiskTypes)];
  config.HardDiskTypeC = image[At(kCmosHardDiskTypeC)];
  config.HardDiskTypeD = image[At(kCmosHardDiskTypeD)];
  if ((hard_disks >> 4) != kExtendedTypeNibble) {
    config.HardDiskTypeC = static_cast<uint8_t>(hard_disks >> 4);
  }
  if ((hard_disks & 0x0F) != kExtendedTypeNibble) {
    config.HardDiskTypeD = static_cast<uint8_t>(hard_disks & 0x0F);
  }

  // The memory sizes and the rest of the equipment byte come from the BIOS
  // and are rebuilt at save; only the display bits are the user's choice.
  const uint8_t equipment = image[At(kCmosEquipment)];
  config.DisplayAdapter =
      static_cast<uint8_t>((equipment >> kEquipmentDisplayShift) & kAdapterLowBits);
  if ((config.SystemOptions & kOptionGdaAdapter) != 0) config.DisplayAdapter |= kAdapterGdaBit;

  LoadSetupClock();
}

void LoadDefaultConfig() {
  SetupConfig& config = Config();
  config.DisketteTypeA = kDefaultDisketteA;
  config.DisketteTypeB = kDefaultDisketteB;
  config.HardDiskTypeC = kDefaultHardDiskC;
  config.HardDiskTypeD = kDefaultHardDiskD;
  if ((Pc().bios().EquipmentWord() & kEquipmentVideoMask) == kEquipmentMonochrome) {
    config.DisplayAdapter = kAdapterMonochrome;
  } else if (Pc().memory().ReadByte(kOptionRom) == 0x55 &&
             Pc().memory().ReadByte({kOptionRom.segment, 1}) == 0xAA) {
    config.DisplayAdapter = kAdapterEga;
  } else {
    config.DisplayAdapter = kAdapterCga80;
  }
  config.SystemOptions = kDefaultSystemOptions;
  LoadSetupClockFromDos();
}

void BuildCmosImage() {
  SetupConfig& config = Config();
  CmosImage& image = SetupImage();
  const int diskettes = (config.DisketteTypeA != 0) + (config.DisketteTypeB != 0);
  image[At(kCmosDisketteTypes)] =
      static_cast<uint8_t>((config.DisketteTypeA << 4) | (config.DisketteTypeB & 0x0F));

  // Types above 15 do not fit the nibble: it says "look at the extended byte".
  uint8_t c = config.HardDiskTypeC;
  uint8_t d = config.HardDiskTypeD;
  image[At(kCmosHardDiskTypeC)] = 0;
  image[At(kCmosHardDiskTypeD)] = 0;
  if (c > 15) {
    image[At(kCmosHardDiskTypeC)] = c;
    c = kExtendedTypeNibble;
  }
  if (d > 15) {
    image[At(kCmosHardDiskTypeD)] = d;
    d = kExtendedTypeNibble;
  }
  image[At(kCmosHardDiskTypes)] = static_cast<uint8_t>((c << 4) | d);

  uint8_t equipment =
      static_cast<uint8_t>((config.DisplayAdapter & kAdapterLowBits) << kEquipmentDisplayShift);
  if (diskettes == 2) equipment |= kEquipmentTwoDiskettes;
  if (diskettes >= 1) equipment |= kEquipmentDiskettes;
  image[At(kCmosEquipment)] = equipment;

  if ((config.DisplayAdapter & kAdapterGdaBit) != 0) {
    config.SystemOptions |= kOptionGdaAdapter;
  } else {
    config.SystemOptions &= static_cast<uint8_t>(~kOptionGdaAdapter);
  }

  image[At(kCmosBaseMemoryLow)] = Low(config.BaseMemoryKb);
  image[At(kCmosBaseMemoryHigh)] = High(config.BaseMemoryKb);
  image[At(kCmosExpansionMemoryLow)] = Low(config.ExpansionMemoryKb);
  image[At(kCmosExpansionMemoryHigh)] = High(config.ExpansionMemoryKb);
}

uint16_t CmosChecksum(const CmosImage& image) {
  uint16_t sum = 0;
  for (uint8_t byte : image) sum = static_cast<uint16_t>(sum + byte);
  return sum;
}

bool ConfigDiffersFromCmos() {
  if (CmosConfigInvalid()) return true;
  BuildCmosImage();
  const CmosImage& image = SetupImage();
  for (size_t i = 0; i < image.size(); ++i) {
    if (CmosRead(static_cast<uint8_t>(kCmosImageFirst + i)) != image[i]) return true;
  }
  if (CmosRead(kCmosSystemOptions) != Config().SystemOptions) return true;
  return SetupFlags().ClockChanged;
}

void SaveConfigAndReboot() {
  BuildCmosImage();
  const CmosImage& image = SetupImage();
  uint16_t sum = 0;
  for (size_t i = 0; i < image.size(); ++i) {
    CmosWrite(static_cast<uint8_t>(kCmosImageFirst + i), image[i]);
    sum = static_cast<uint16_t>(sum + image[i]);
  }
  CmosWrite(kCmosChecksumHigh, High(sum));
  CmosWrite(kCmosChecksumLow, Low(sum));
  if (CmosConfigInvalid()) {
    CmosWrite(kCmosMachine3D, 0);
    CmosWrite(kCmosMachine3E, 0);
  }
  const SetupConfig& config = Config();
  CmosWrite(kCmosSystemOptions, config.SystemOptions);
  // What is written is the setup clock as it stands, changed or not.
  const uint8_t century = config.Year >= kFirstYearOf1900s ? kCenturyBefore2000 : kCenturyAfter2000;
  Pc().bios().SetRtcDate(century, ToBcdByte(config.Year), ToBcdByte(config.Month),
                         ToBcdByte(config.Day));
  Pc().bios().SetRtcTime(ToBcdByte(config.Hours), ToBcdByte(config.Minutes),
                         ToBcdByte(config.Seconds), kStandardTime);
  // Clears register 0Eh, so the next power-on starts with a valid status.
  ResetRtcStatus();
  // A restart, not a resume: a shutdown code 05h or 0Ah still in 0Fh (the
  // expansion memory test writes one before each of its block moves) would
  // send the BIOS back through 0040:0067h instead of through POST.
  CmosWrite(kCmosShutdown, kShutdownRestart);
  Pc().cpu().ResetProcessor();
  // A clock chip that did not keep the 00h brings the reset back here:
  // the bootstrap restarts the machine all the same.
  Pc().bios().Bootstrap();
  std::abort();  // INT 19h never comes back; the compiler cannot see that
}

}  // namespace fdu
