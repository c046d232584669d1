#include "setup/setup_config.h"

#include "console/program_records.h"
#include "console/startup_facts.h"

namespace fdu {

namespace {

// Each text begins with a blank and fills its field exactly.
constexpr std::string_view kDisketteTexts[] = {
    " No drive installed                       ",  " 5.25\" 360KB Double-density diskette drive",
    " 5.25\" 1.2MB High-density diskette drive  ", " 3.5\"  720KB Micro diskette drive         ",
    " 3.5\" 1.44MB Micro diskette drive         ",
};
constexpr std::string_view kUnknownDisketteText = "                                          ";

constexpr std::string_view kDisplayAdapterTexts[] = {
    " Enhanced Graphics Adapter           ", " Color Graphics Adapter - 40 columns ",
    " Color Graphics Adapter - 80 columns ", " Monochrome Display Adapter          ",
    " No display adapter selected         ", " GDA in color mode - 40 columns      ",
    " GDA in color mode - 80 columns      ", " GDA in monochrome mode              ",
};

constexpr bool AllOfWidth(const std::string_view* texts, size_t count, size_t width) {
  for (size_t i = 0; i < count; ++i) {
    if (texts[i].size() != width) return false;
  }
  return true;
}
static_assert(AllOfWidth(kDisketteTexts, std::size(kDisketteTexts), kDisketteTextWidth));
static_assert(kUnknownDisketteText.size() == kDisketteTextWidth);
static_assert(AllOfWidth(kDisplayAdapterTexts, std::size(kDisplayAdapterTexts),
                         kDisplayAdapterTextWidth));

struct SetupRecord {
  SetupConfig config;
  CmosImage image{};
  SetupStatus status;
};

SetupRecord& Record() { return CurrentRecords().Record<SetupRecord>(); }

}  // namespace

std::string_view DisketteTypeText(uint8_t code) {
  return code < std::size(kDisketteTexts) ? kDisketteTexts[code] : kUnknownDisketteText;
}

std::string_view DisplayAdapterText(uint8_t code) { return kDisplayAdapterTexts[code & 7]; }

SetupConfig& Config() { return Record().config; }
CmosImage& SetupImage() { return Record().image; }
SetupStatus& SetupFlags() { return Record().status; }

void RegisterCmosRecord() { RegisteredStartupHooks().init_setup_config = &InitSetupConfig; }

}  // namespace fdu
