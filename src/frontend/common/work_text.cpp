/*
 * Turns the machine's report of long work into one line. Each kind of work builds its own
 * beginning and the elapsed time is added at the end; no work returns early with an empty string,
 * so no time is shown for it.
 */
#include "frontend/common/work_text.h"

#include <algorithm>
#include <cwchar>

namespace frontend {

namespace {

using Kind = machine::MachineWork::Kind;

// Below 0x80 units count from A:, from 0x80 on they count from C:, so 0x01 is B: and 0x81 is D:.
std::wstring Drive(uint8_t unit) {
  const wchar_t letter =
      unit >= 0x80 ? static_cast<wchar_t>(L'C' + (unit - 0x80)) : static_cast<wchar_t>(L'A' + unit);
  return std::wstring(1, letter) + L":";
}

std::wstring TwoDigits(int64_t n) {
  wchar_t text[8];
  std::swprintf(text, 8, L"%02d", static_cast<int>(n));
  return text;
}

}  // namespace

std::wstring ElapsedText(machine::Nanos elapsed) {
  // Negative time counts as zero, and the division drops fractions of a second. 3725 s splits into
  // 1, 02 and 05.
  const int64_t seconds = std::max<int64_t>(elapsed, 0) / machine::kSecond;
  const int64_t hours = seconds / 3600;
  const int64_t minutes = seconds / 60 % 60;
  std::wstring text =
      hours > 0 ? std::to_wstring(hours) + L":" + TwoDigits(minutes) : std::to_wstring(minutes);
  return text + L":" + TwoDigits(seconds % 60);
}

std::wstring WorkText(const machine::MachineWork& work) {
  std::wstring text;
  switch (work.kind) {
    case Kind::kNone:
      return text;
    case Kind::kDisk:
      text = L"Disk " + Drive(work.drive) + L" track " + std::to_wstring(work.cylinder) +
             L" head " + std::to_wstring(work.head);
      // How much of a pass over the drive is behind it, from the cylinder.
      if (work.cylinders > 0) {
        // Rounded down: 412 of 614 gives 67. The clamp keeps a cylinder past the count from
        // showing more than 100.
        const int share = std::clamp(work.cylinder * 100 / work.cylinders, 0, 100);
        text += L"  " + std::to_wstring(share) + L"%";
      }
      break;
    case Kind::kFormat:
      text = L"Formatting " + Drive(work.drive) + L" cylinder " + std::to_wstring(work.cylinder);
      if (work.cylinders > 0) text += L" of " + std::to_wstring(work.cylinders);
      break;
    case Kind::kMemory: {
      wchar_t bank[8];
      std::swprintf(bank, 8, L"%02Xh", static_cast<unsigned>(work.bank & 0xFF));
      text = L"Expansion memory: bank " + std::wstring(bank);
      break;
    }
  }
  return text + L"  " + ElapsedText(work.elapsed);
}

}  // namespace frontend
