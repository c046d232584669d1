// The disk test's settings: the drives under test, the ranges, the media
// types, the data pattern and the other choices the command menu makes.
// One record for the life of the program (a part of its run).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace fdu {

// Drive codes of the drive list and the error stores.
inline constexpr uint8_t kDriveA = 0;
inline constexpr uint8_t kDriveB = 1;
inline constexpr uint8_t kDriveC = 4;
inline constexpr uint8_t kDriveD = 5;
inline constexpr uint8_t kDriveCodes = 8;
inline constexpr size_t kMaxDrives = 15;
inline constexpr size_t kMaxSkipTracks = 20;
inline constexpr uint8_t kNoLetter = 0;

inline bool IsDiskette(uint8_t drive) { return drive < kDriveC; }
// The drive number INT 13h takes in DL.
inline uint8_t BiosDrive(uint8_t drive) {
  return IsDiskette(drive) ? drive : static_cast<uint8_t>(0x80 + drive - kDriveC);
}
// How the logs show a drive: 0Ah..0Dh for A..D.
inline uint8_t DriveByte(uint8_t drive) {
  return static_cast<uint8_t>(IsDiskette(drive) ? 0x0A + drive : 0x0C + drive - kDriveC);
}

struct DiskRange {
  uint16_t FirstTrack = 0;
  uint16_t LastTrack = 0;
  uint16_t FirstSector = 1;
  uint16_t LastSector = 1;
  uint16_t FirstHead = 0;
  uint16_t LastHead = 0;
  uint16_t Track = 0;  // the current position, used by the engine
  uint16_t Sector = 1;
  uint16_t Head = 0;
};

enum class DataPatternKind : uint8_t { kPosition, kFixedWord };

struct DiskTestSettings {
  std::array<uint8_t, kMaxDrives> DriveList{};
  uint8_t DriveCount = 0;
  uint8_t CurrentDrive = kDriveA;
  uint8_t SelectedLetter = kNoLetter;  // 'A'..'D', or none
  std::array<uint8_t, 2> MediaType = {3, 1};
  DiskRange FloppyRange{0, 79, 1, 15, 0, 1, 0, 1, 0};
  DiskRange HardDiskRange{0, 611, 1, 17, 0, 3, 0, 1, 0};
  DataPatternKind DataPattern = DataPatternKind::kPosition;
  uint16_t FixDataWord = 0x0000;
  bool ContinuousTesting = false;
  std::array<uint16_t, kMaxSkipTracks> SkipTracks{};
  uint8_t SkipCount = 0;
  uint8_t AttemptLimit = 5;
  platform::FarPtr SavedDisketteVector;
  // Per command line.
  bool Warned = false;
  bool Abort = false;
};

DiskTestSettings& DiskSettings();
DiskRange& RangeOf(uint8_t drive);

}  // namespace fdu
