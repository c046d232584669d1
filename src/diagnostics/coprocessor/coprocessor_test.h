// The coprocessor test: the 80287's register stack, a computation, its error
// interrupt (IRQ 13) and its control word after initialisation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace fdu {

struct CoprocessorTestState {
  // Failures of each sub-test since the run began.
  uint16_t CoproRegisterErrors = 0;
  uint16_t CoproFunctionalErrors = 0;
  uint16_t CoproInterruptErrors = 0;
  uint16_t CoproControlWordErrors = 0;
  bool CoproRunFailed = false;      // a sub-test failed in this pass
  bool CoproNotInstalled = false;   // the BIOS reports no coprocessor
  bool CoproInterruptSeen = false;  // set by the IRQ 13 handler
  platform::FarPtr saved_vector;
  // The handler's code address, placed once per test run (not once per
  // pass, so continuous testing does not use up code space).
  std::optional<platform::FarPtr> error_handler;
};

// The test's record in the current run: each start of the program is a
// fresh load of it, so counts and the placed handler of a run before a
// restart are gone.
CoprocessorTestState& CoprocessorTestData();

// The register test's values, loaded in this order.
inline constexpr std::array<uint16_t, 8> kCoproPatterns = {0xFFFF, 0x5555, 0xAAAA, 0x6666,
                                                           0x9999, 0x3333, 0xCCCC, 0x0000};

void ResetCoprocessorTest();
void CoprocessorTest();
void ListCoprocessorErrors();

// Places the test in the system test's table.
void RegisterCoprocessorTest();

}  // namespace fdu
