// A test fixture that binds a fresh stand-in machine and puts the console's
// global records back to their start values around each test.
#pragma once

#include <gtest/gtest.h>

#include "console/console_state.h"
#include "console/main_menu.h"
#include "console/pc.h"
#include "console/startup_facts.h"
#include "console/testing/fake_pc.h"

namespace fdu::testing {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Puts the stand-in machine back as new too, for tests that loop over a
  // table of cases.
  void Reset() {
    pc_.video_ = FakeVideo{};
    pc_.keyboard_ = FakeKeyboard{};
    pc_.bios_ = FakeBios{};
    pc_.io_ = FakeIo{};
    pc_.cpu_ = FakeCpu{};
    pc_.dos_.bells_ = 0;
    pc_.dos_.allocation_fails_ = false;
    pc_.dos_.allocated_ = 0;
    pc_.dos_.resized_to_ = 0;
    pc_.dos_.last_flush_function_ = 0;
    pc_.memory_ = FakeMemory{};
    BindPc(pc_);
    Console() = ConsoleState{};
    Facts() = StartupFacts{};
    RegisteredStartupHooks() = StartupHooks{};
    RegisteredMainMenuHandlers() = MainMenuHandlers{};
  }

  FakePc pc_;
};

}  // namespace fdu::testing
