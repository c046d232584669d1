// POST's printer port search as a program finds its result: the data area's
// LPT bases and the equipment word's printer count.
#include "machine/bios/post_printers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "machine/bios/coprocessor_bios.h"
#include "machine/bios/post.h"
#include "machine/bios/post_serial.h"
#include "machine/core/real_mode_memory.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"

namespace machine {
namespace {

TEST(PostPrintersTest, TheBasesThatReadBackBecomeLpt1To3InProbeOrder) {
  struct Case {
    const char* what;
    std::string profile;
    std::array<uint16_t, 3> bases;  // 0040:0008h..000Dh
  };
  const std::string mono =
      "[display]\nadapter = \"monochrome\"\nrefresh_hz = 50.0\ndisplayed_lines = 350\n"
      "total_lines = 370\n";
  const Case cases[] = {
      {"the default machine", "", {0x378, 0, 0}},
      {"no ports", "parallel = []\n", {0, 0, 0}},
      {"two ports", "[[parallel]]\nbase = 0x378\n[[parallel]]\nbase = 0x278\n", {0x378, 0x278, 0}},
      {"listed in another order, found as the BIOS tries them",
       "[[parallel]]\nbase = 0x278\n[[parallel]]\nbase = 0x3BC\n[[parallel]]\nbase = 0x378\n",
       {0x3BC, 0x378, 0x278}},
      {"beside a monochrome adapter", mono + "[[parallel]]\nbase = 0x3BC\n", {0x3BC, 0, 0}},
      {"a plug is not needed", "[[parallel]]\nbase = 0x278\nloopback = false\n", {0x278, 0, 0}},
      // AAh has bit 0 clear and bit 1 set.
      {"bit 0 stuck low still reads AAh back",
       "[[parallel]]\n[parallel.faults]\ndata_stuck_low = 0x01\n",
       {0x378, 0, 0}},
      {"bit 0 stuck high does not: the port is not found",
       "[[parallel]]\n[parallel.faults]\ndata_stuck_high = 0x01\n"
       "[[parallel]]\nbase = 0x278\n",
       {0x278, 0, 0}},
      {"bit 1 stuck low does not either",
       "[[parallel]]\n[parallel.faults]\ndata_stuck_low = 0x02\n",
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
    m.PowerOn();
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(RealModeMemory(m.board().memory()).Read16(0x40, static_cast<uint16_t>(0x08 + 2 * i)), c.bases[i]) << "LPT" << i + 1;
      count += c.bases[i] != 0;
    }
    const uint16_t equipment = m.platform().bios().EquipmentWord();
    EXPECT_EQ((equipment & kEquipmentPrinterMask) >> kEquipmentPrinterShift, count);
    // The rest of the word does not depend on the printers (the serial
    // count and the coprocessor bit are POST's findings too, from their own
    // probes).
    constexpr uint16_t kFound =
        kEquipmentPrinterMask | kEquipmentSerialMask | kEquipmentCoprocessor;
    EXPECT_EQ(equipment & ~kFound, EquipmentWord(ParseProfile(c.profile, "test")) & ~kFound);
  }
}

}  // namespace
}  // namespace machine
