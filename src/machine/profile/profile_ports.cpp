// The board's ports: the [[serial]], [[parallel]] and [[multiport]] entries,
// and the check that no two cards answer the same ports or share a line they
// cannot share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/profile/profile.h"
#include "machine/profile/profile_readers.h"
#include "machine/profile/profile_section.h"

namespace machine::profile_reader {

namespace {

constexpr uint16_t kSerialPortCount = 8;    // ports a UART decodes
constexpr uint16_t kParallelPortCount = 3;  // data, status, control
constexpr uint16_t kDisplayPortCount = 12;  // 3x0h-3xBh
constexpr uint16_t kFrontPanelPorts = 0x28D;
constexpr uint16_t kFrontPanelPortCount = 2;

// The IRQ line a serial port has at its usual address; 0 elsewhere.
uint8_t UsualSerialIrq(uint16_t base) {
  switch (base) {
    case 0x3F8:
    case 0x3E8:
      return 4;
    case 0x2F8:
    case 0x2E8:
      return 3;
    default:
      return 0;
  }
}

void ReadSerialPlug(Section& s, SerialLoopbackPlug& plug) {
  s.Flag("tx_rx", plug.tx_to_rx)
      .Flag("rts_cts", plug.rts_to_cts)
      .Flag("dtr_dsr", plug.dtr_to_dsr)
      .Flag("dtr_dcd", plug.dtr_to_dcd)
      .Flag("dtr_ri", plug.dtr_to_ri);
}

void ReadSerialFaults(Section& s, Ns16450Faults& faults) {
  constexpr int kNotGiven = -1;
  int bit = kNotGiven;
  int level = kNotGiven;
  s.Integer("received_bit_stuck", bit, 0, 7)
      .Integer("stuck_at", level, 0, 1)
      .Flag("irq_not_wired", faults.irq_not_wired);
  if (bit == kNotGiven) {
    if (level != kNotGiven) s.Fail("stuck_at", "needs received_bit_stuck");
    return;
  }
  faults.stuck_mask = static_cast<uint8_t>(1u << bit);
  faults.stuck_value = level == 0 ? 0 : faults.stuck_mask;
}

// A printer adapter's interrupt jumper offers these two lines.
constexpr uint8_t kParallelIrq278 = 5;
constexpr uint8_t kParallelIrqOthers = 7;

void ReadParallelFaults(Section& s, ParallelPortFaults& f) {
  s.Integer("data_stuck_high", f.data_stuck_high, 0, 0xFF, Radix::kHex)
      .Integer("data_stuck_low", f.data_stuck_low, 0, 0xFF, Radix::kHex)
      .Integer("control_stuck_high", f.control_stuck_high, 0, ParallelPort::kControlBits,
               Radix::kHex)
      .Integer("control_stuck_low", f.control_stuck_low, 0, ParallelPort::kControlBits,
               Radix::kHex)
      .Flag("irq_not_wired", f.irq_not_wired);
  // A line cannot be shorted to both rails; saying so is a mistake in the file.
  if ((f.data_stuck_high & f.data_stuck_low) != 0) {
    s.Fail("data_stuck_low", fmt::format("bits 0x{:X} are also in data_stuck_high",
                                         f.data_stuck_high & f.data_stuck_low));
  }
  if ((f.control_stuck_high & f.control_stuck_low) != 0) {
    s.Fail("control_stuck_low", fmt::format("bits 0x{:X} are also in control_stuck_high",
                                            f.control_stuck_high & f.control_stuck_low));
  }
}

// The four port pairs as a profile names them, for the cables and the
// handshake lines; bit n of the result stands for pair n.
uint8_t ReadPortPairs(Section& s, std::string_view key, uint8_t given) {
  static constexpr std::string_view kPairs[] = {"0/1", "2/3", "4/5", "6/7"};
  uint8_t pairs = given;
  s.Array(key, [&](const toml::array& list) {
    pairs = 0;
    for (const toml::node& n : list) {
      const std::optional<std::string_view> text = n.value<std::string_view>();
      const auto* found =
          text ? std::find(std::begin(kPairs), std::end(kPairs), *text) : std::end(kPairs);
      if (found == std::end(kPairs)) {
        s.Fail(key, fmt::format("each entry must be one of \"0/1\", \"2/3\", \"4/5\", \"6/7\", "
                                "got {}",
                                text ? "\"" + Shown(*text) + "\"" : TypeName(n.type())));
      }
      const auto bit = static_cast<uint8_t>(1u << (found - std::begin(kPairs)));
      if (pairs & bit) s.Fail(key, fmt::format("\"{}\" is given twice", *text));
      pairs |= bit;
    }
  });
  return pairs;
}

constexpr int64_t kUnknownMessagesMax = 100;

void ReadMultiportFaults(Section& s, MultiportBoardFaults& f) {
  constexpr int64_t kNotGiven = -1;
  int64_t offset = kNotGiven, bit = kNotGiven, stuck_at = kNotGiven;
  s.Integer("ram_stuck_offset", offset, 0, 0xFFFF, Radix::kHex)
      .Integer("ram_stuck_bit", bit, 0, 7)
      .Integer("ram_stuck_at", stuck_at, 0, 1)
      .Flag("dead_firmware", f.dead_firmware)
      .Integer("unknown_messages", f.unknown_messages, 0, kUnknownMessagesMax);
  f.broken_handshake = ReadPortPairs(s, "broken_handshake", 0);
  // A stuck bit is one cell, one bit and one level: all three or none.
  const bool any = offset != kNotGiven || bit != kNotGiven || stuck_at != kNotGiven;
  const std::pair<const char*, int64_t> parts[] = {
      {"ram_stuck_offset", offset}, {"ram_stuck_bit", bit}, {"ram_stuck_at", stuck_at}};
  for (auto [key, value] : parts) {
    if (any && value == kNotGiven) {
      s.Fail(key, "missing (a stuck bit needs ram_stuck_offset, ram_stuck_bit and ram_stuck_at)");
    }
  }
  f.ram_bit_stuck = any;
  if (any) {
    f.ram_stuck_offset = static_cast<uint16_t>(offset);
    f.ram_stuck_bit = static_cast<uint8_t>(bit);
    f.ram_stuck_at_one = stuck_at == 1;
  }
}

struct PortRange {
  std::string key;
  uint16_t base;
  uint16_t count;
};

}  // namespace

void ReadSerial(Section& s, SerialPortProfile& port) {
  constexpr int kNotGiven = -1;
  int irq = kNotGiven;
  s.Integer("base", port.base, 0x100, 0x3F8, Radix::kHex)
      .Integer("irq", irq, 3, 15)
      .Flag("loopback", port.loopback)
      .Moved("irq_wired",
             "write [serial.faults] irq_not_wired = true for a port whose "
             "interrupt the board does not carry");
  if (port.base % kSerialPortCount != 0) {
    s.Fail("base", fmt::format("must be a multiple of 8, got 0x{:X}", port.base));
  }
  if (irq == 8 || irq == 13 || irq == 14) {
    s.Fail("irq", fmt::format("{} is the board's own line (8 clock, 13 coprocessor, 14 hard disk)",
                              irq));
  }
  if (irq == kNotGiven) {
    irq = UsualSerialIrq(port.base);
    if (irq == 0) {
      s.Fail("irq", fmt::format("missing: 0x{:X} is not a usual serial port address, so its IRQ "
                                "line must be given",
                                port.base));
    }
  }
  port.irq = static_cast<uint8_t>(irq);
  bool plug_given = false;
  s.Table("plug", [&](Section& t) {
     plug_given = true;
     ReadSerialPlug(t, port.plug);
   }).Table("faults", [&](Section& t) { ReadSerialFaults(t, port.faults); });
  if (plug_given && !port.loopback) {
    s.Fail("plug", "describes a plug, but loopback = false says none is fitted");
  }
}

void ReadParallel(Section& s, ParallelPortProfile& port) {
  s.Integer("base", port.base, 0, 0xFFFF, Radix::kHex);
  if (port.base != 0x3BC && port.base != 0x378 && port.base != 0x278) {
    s.Fail("base", fmt::format("must be 0x3BC, 0x378 or 0x278, got 0x{:X}", port.base));
  }
  int64_t irq = port.base == 0x278 ? kParallelIrq278 : kParallelIrqOthers;
  s.Integer("irq", irq, INT64_MIN, INT64_MAX).Flag("loopback", port.loopback);
  if (irq != kParallelIrq278 && irq != kParallelIrqOthers) {
    s.Fail("irq", fmt::format("must be 5 or 7, got {}", irq));
  }
  port.irq = static_cast<uint8_t>(irq);
  s.Table("faults", [&](Section& f) { ReadParallelFaults(f, port.faults); });
}

void ReadMultiport(Section& s, MultiportBoardProfile& board) {
  s.Integer("bank", board.bank, 0x01, 0xFF, Radix::kHex);
  board.cables = ReadPortPairs(s, "cables", board.cables);
  s.Table("faults", [&](Section& f) { ReadMultiportFaults(f, board.faults); });
}

// Two cards answering the same port would make both unusable; a real board
// could not be built so.
void CheckPortsApart(std::string_view source, const Profile& p) {
  std::vector<PortRange> ranges;
  for (size_t i = 0; i < p.serial.size(); ++i) {
    ranges.push_back({fmt::format("serial[{}].base", i), p.serial[i].base, kSerialPortCount});
  }
  for (size_t i = 0; i < p.parallel.size(); ++i) {
    ranges.push_back({fmt::format("parallel[{}].base", i), p.parallel[i].base, kParallelPortCount});
  }
  // The board's own ports where a serial port's base may fall (0x100 and
  // up): a card there would answer together with them.
  const size_t cards = ranges.size();
  if (p.display != DisplayAdapter::kNone) {
    const uint16_t video = p.display == DisplayAdapter::kMonochrome ? 0x3B0 : 0x3D0;
    ranges.push_back({"the display adapter's ports", video, kDisplayPortCount});
  }
  if (p.vendor_extensions && p.front_panel) {
    ranges.push_back({"the front panel's ports", kFrontPanelPorts, kFrontPanelPortCount});
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    for (size_t j = 0; j < std::min(i, cards); ++j) {
      const PortRange& a = ranges[i];
      const PortRange& b = ranges[j];
      if (a.base < b.base + b.count && b.base < a.base + a.count) {
        // Name the card's key first: that is what the file can change.
        const PortRange& card = i < cards ? a : b;
        const PortRange& other = i < cards ? b : a;
        throw ProfileError(fmt::format("{}: {}: 0x{:X} overlaps {} (0x{:X})", OneLine(source),
                                       card.key, card.base, other.key, other.base));
      }
    }
  }
  // A UART holds its interrupt line up until it is served; a printer port's
  // pulses on the same line would be lost under it. Printer ports may share
  // a line with each other, as the AT's 3BCh and 378h both have IRQ 7.
  for (size_t i = 0; i < p.parallel.size(); ++i) {
    for (size_t j = 0; j < p.serial.size(); ++j) {
      if (p.parallel[i].irq == p.serial[j].irq) {
        throw ProfileError(fmt::format("{}: parallel[{}].irq: {} is the line of serial[{}]",
                                       OneLine(source), i, p.parallel[i].irq, j));
      }
    }
  }
  for (size_t i = 0; i < p.multiport.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (p.multiport[i].bank == p.multiport[j].bank) {
        throw ProfileError(fmt::format("{}: multiport[{}].bank: {} is used by multiport[{}]",
                                       OneLine(source), i, p.multiport[i].bank, j));
      }
    }
  }
}

}  // namespace machine::profile_reader
