#include "machine/core/nmi_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machine {
namespace {

TEST(NmiGateTest, ProcessorSeesTheRisingEdgesOfRequestAndNotMask) {
  // Steps: 'R' request high, 'r' request low, 'M' mask (port 70h bit 7 set),
  // 'm' unmask; `nmis` counts the NMIs after each step.
  struct Case {
    std::string steps;
    std::vector<int> nmis;
  };
  const Case cases[] = {
      {"R", {1}},
      {"RR", {1, 1}},             // a latch that stays set is one NMI
      {"RrR", {1, 1, 2}},         // cleared and set again: a second one
      {"MR", {0, 0}},             // masked: nothing
      {"MRm", {0, 0, 1}},         // the request waits for the mask to lift
      {"MRrm", {0, 0, 0, 0}},     // unless the latch was cleared first
      {"RMm", {1, 1, 2}},         // lifting the mask over a set latch is a new edge
      {"mR", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    int nmis = 0;
    NmiGate gate([&] { ++nmis; });
    std::vector<int> seen;
    for (char step : c.steps) {
      if (step == 'R' || step == 'r') gate.SetRequest(step == 'R');
      if (step == 'M' || step == 'm') gate.SetMasked(step == 'M');
      seen.push_back(nmis);
    }
    EXPECT_EQ(seen, c.nmis);
  }
}

TEST(NmiGateTest, HandlerThatClearsTheLatchLeavesTheGateReady) {
  int nmis = 0;
  NmiGate* self = nullptr;
  NmiGate gate([&] {
    ++nmis;
    self->SetRequest(false);  // the handler clears port 61h's latch
  });
  self = &gate;
  gate.SetRequest(true);
  gate.SetRequest(true);
  EXPECT_EQ(nmis, 2);
}

}  // namespace
}  // namespace machine
