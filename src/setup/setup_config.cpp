/*
 * Keeps the working configuration, its CMOS image and the status flags in one record and hands out
 * references into it, so callers edit shared state, not copies. Compile-time checks hold the
 * diskette and display texts to their column widths.
 */
#include "setup/setup_config.h"

#include <span>

#include "console/program_records.h"
#include "console/startup_facts.h"
#include "setup/setup_texts.h"

namespace fdu {

namespace {

constexpr bool AllOfWidth(std::span<const std::string_view> texts, size_t width) {
  for (std::string_view text : texts) {
    if (text.size() != width) return false;
  }
  return true;
}
static_assert(AllOfWidth(setup_texts::kDiskette, kDisketteTextWidth));
static_assert(setup_texts::kUnknownDiskette.size() == kDisketteTextWidth);
static_assert(AllOfWidth(setup_texts::kDisplayAdapter, kDisplayAdapterTextWidth));

struct SetupRecord {
  SetupConfig config;
  CmosImage image{};
  SetupStatus status;
};

SetupRecord& Record() { return CurrentRecords().Record<SetupRecord>(); }

}  // namespace

std::string_view DisketteTypeText(uint8_t code) {
  return setup_texts::DisketteText(code);
}

// The mask keeps the index within 0-7: code 0x0D gives the text of code 5.
std::string_view DisplayAdapterText(uint8_t code) { return setup_texts::kDisplayAdapter[code & 7]; }

SetupConfig& Config() { return Record().config; }
CmosImage& SetupImage() { return Record().image; }
SetupStatus& SetupFlags() { return Record().status; }

// Only stores the function's address; InitSetupConfig does not run here.
void RegisterCmosRecord() { RegisteredStartupHooks().init_setup_config = &InitSetupConfig; }

}  // namespace fdu
