#include "frontend/monitor/monitor_run.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frontend/monitor/monitor_script.h"
#include "machine/core/power.h"
#include "machine/core/regs.h"
#include "machine/system/monitor_port.h"
#include "machine/system/power_on_loop.h"

namespace frontend {

namespace {

using machine::Nanos;

// However long a BIOS call may take (INT 15h AH=86h waits at most
// FFFFFFFFh microseconds, 72 minutes), a line still running this much
// virtual time after it was due has gone wrong: stopped, not left to spin.
constexpr Nanos kLongestLine = 2 * 3600 * machine::kSecond;

// A line the machine cannot carry out as written: said with its line, and
// the run stops there.
struct LineFailure {
  std::string problem;
};

// A monitor script gives the machine nothing from outside: a call that
// waits for a key or a button would wait for ever.
// A signal from outside stops it within a line (a long `advance`) as well as
// between lines: the machine is switched off and the run ends.
class MonitorHost : public machine::Host {
 public:
  explicit MonitorHost(const SignalWatch* signals) : signals_(signals) {}
  Nanos WaitInput(machine::HostContext&, Nanos, Nanos) override {
    throw machine::HostError(
        "the machine waits for input (a key or a front panel button), which a monitor script "
        "does not give");
  }
  void Poll(machine::HostContext& machine, Nanos) override {
    if (!stopping_ && Signalled()) {
      stopping_ = true;
      machine.RequestPowerOff();
    }
  }
  void Bell() override {}
  bool Signalled() const { return signals_ != nullptr && signals_->signal_number() != 0; }

 private:
  const SignalWatch* signals_;
  bool stopping_ = false;
};

// What the commands print, written out in large pieces: a script of a
// million lines should not cost a million writes.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) {}
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& text() { return text_; }
  void EndLine() {
    text_ += '\n';
    if (text_.size() >= kChunk) Flush();
  }
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  std::ostream& out_;
  std::string text_;
};

void AppendHex(std::string& text, uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
}

class Runner {
 public:
  Runner(machine::Machine& m, const MonitorScript& script, Output& out)
      : m_(m), port_(m.monitor()), script_(script), out_(out) {}

  void Do(const MonitorCommand& c) {
    using Kind = MonitorCommand::Kind;
    std::string& text = out_.text();
    switch (c.kind) {
      case Kind::kOut:
        port_.Out(static_cast<uint16_t>(c.port), c.value);
        break;
      case Kind::kIn: {
        const uint8_t value = port_.In(static_cast<uint16_t>(c.port));
        text += "in ";
        AppendHex(text, c.port, 4);
        text += " = ";
        AppendHex(text, value, 2);
        out_.EndLine();
        break;
      }
      case Kind::kPeek:
        text += "peek ";
        AppendHex(text, c.address, 6);
        text += " =";
        // Read as the processor reads: through gate A20 and the memory's
        // faults, a parity error latched in port 61h.
        for (uint32_t i = 0; i < c.count; ++i) {
          text += ' ';
          AppendHex(text, port_.Read(c.address + i), 2);
        }
        out_.EndLine();
        break;
      case Kind::kPoke: {
        uint32_t address = c.address;
        for (uint8_t byte : script_.Bytes(c)) port_.Write(address++, byte);
        break;
      }
      case Kind::kAdvance:
        Advance(script_.DurationOf(c));
        break;
      case Kind::kCli:
        port_.SetInterruptsEnabled(false);
        break;
      case Kind::kSti:
        port_.SetInterruptsEnabled(true);
        break;
      case Kind::kIrq: {
        const uint16_t lines = port_.IrqLines();
        text += "irq =";
        if (lines == 0) text += " none";
        for (int irq = 0; irq < 16; ++irq) {
          if (lines & (1u << irq)) {
            text += ' ';
            text += std::to_string(irq);
          }
        }
        out_.EndLine();
        break;
      }
      case Kind::kInt:
        Interrupt(c);
        break;
      case Kind::kTime: {
        const Nanos micros = port_.Now() / machine::kMicro;
        text += "time = ";
        text += std::to_string(micros / 1'000'000);
        text += '.';
        const std::string fraction = std::to_string(micros % 1'000'000);
        text.append(6 - fraction.size(), '0');
        text += fraction;
        text += 's';
        out_.EndLine();
        break;
      }
    }
    // The end of the line is an instruction boundary: what a port write
    // raised or unmasked (an interrupt, an NMI, a reset) is taken here.
    try {
      port_.Advance(0);
    } catch (const machine::MachineReset&) {
      Restart();
    }
  }

  // A reset in a running machine (the keyboard controller's pulse, INT 19h):
  // POST again, with interrupts disabled as the monitor starts, and the
  // script goes on.
  void Restart() {
    out_.text() += "reset";
    out_.EndLine();
    PowerOn();
  }

  void PowerOn() {
    m_.PowerOn();
    port_.SetInterruptsEnabled(false);
  }

 private:
  // Devices and events run on, and what they request is taken at the
  // boundaries while the interrupt flag is set, as in a HLT. A reset on the
  // way runs POST, which takes the time its diskette drives' recalibrating
  // takes (none with the heads on track 0), and the rest passes after it.
  void Advance(Nanos duration) {
    const Nanos until = port_.Now() + duration;
    do {
      try {
        port_.Advance(until - port_.Now());
      } catch (const machine::MachineReset&) {
        Restart();
      }
    } while (port_.Now() < until);
  }

  void Interrupt(const MonitorCommand& c) {
    using R = MonitorCommand;
    const R::Registers& given = script_.RegistersOf(c);
    machine::Regs r;
    r.ax = given[R::kAx];
    r.bx = given[R::kBx];
    r.cx = given[R::kCx];
    r.dx = given[R::kDx];
    r.si = given[R::kSi];
    r.di = given[R::kDi];
    r.ds = given[R::kDs];
    r.es = given[R::kEs];
    if (const auto routine = port_.VectorWithoutRoutine(c.vector)) {
      // Code is the BIOS's own routines: a vector that points elsewhere (a
      // program's address poked into the table) would run nothing and give
      // the registers back as a result.
      std::string problem = "the vector of int ";
      AppendHex(problem, c.vector, 2);
      problem += " points at ";
      AppendHex(problem, routine->segment, 4);
      problem += ':';
      AppendHex(problem, routine->offset, 4);
      problem += ", where there is no BIOS routine; nothing was run";
      throw LineFailure{problem};
    }
    port_.Interrupt(c.vector, r);
    const uint16_t out[R::kRegisterCount] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds, r.es};
    std::string& text = out_.text();
    text += "int ";
    AppendHex(text, c.vector, 2);
    text += " ->";
    for (size_t i = 0; i < R::kRegisterCount; ++i) {
      text += ' ';
      text += R::kRegisterNames[i];
      text += '=';
      AppendHex(text, out[i], 4);
    }
    text += r.cf ? " CF=1" : " CF=0";
    out_.EndLine();
  }

  machine::Machine& m_;
  machine::MonitorPort& port_;
  const MonitorScript& script_;
  Output& out_;
};

}  // namespace

int RunMonitor(const machine::Profile& profile, machine::MachineOptions options,
               const MonitorScript& script, std::string_view source, std::ostream& out,
               std::ostream& messages, const SignalWatch* signals) {
  // The same script gives the same lines on every run: no wall clock.
  options.pacing = machine::Pacing::kVirtual;
  MonitorHost host(signals);
  machine::Machine m(profile, std::move(options), &host);
  auto report = [&m, &messages] {
    for (const std::string& message : m.TakeMessages()) messages << "fdu: " << message << '\n';
  };
  report();
  Output output(out);
  Runner runner(m, script, output);
  // POST done, interrupts disabled: the machine as the monitor starts on it.
  runner.PowerOn();
  int line = 0;
  Nanos limit = 0;
  auto fail = [&](const std::string& problem) {
    output.Flush();
    report();
    return MonitorScriptError(std::string(source) + ":" + std::to_string(line) + ": " + problem);
  };
  try {
    for (const MonitorCommand& c : script.commands) {
      if (host.Signalled()) break;
      line = c.line;
      const Nanos now = m.Now();
      const Nanos duration = script.DurationOf(c);
      limit = now + std::min(duration, machine::kNever - now - kLongestLine) + kLongestLine;
      m.monitor().SetTimeLimit(limit);
      try {
        runner.Do(c);
      } catch (const machine::MachineReset&) {
        runner.Restart();
      }
    }
  } catch (const machine::ProgramExit& exit) {
    m.PowerDown();
    report();
    return exit.code;
  } catch (const machine::PowerOff&) {
    m.PowerDown();
    if (host.Signalled()) {
      // Stopped from outside: what the lines printed stands, and the
      // caller ends with the signal's status.
      output.Flush();
      report();
      return 0;
    }
    throw fail("the machine was switched off here; the lines after it were not carried out");
  } catch (const machine::MachineHang&) {
    // What the lines printed up to here stands; the hang is the run's
    // result, with its own status, not a mistake in the script.
    m.PowerDown();
    output.Flush();
    report();
    messages << "fdu: " << source << ":" << line
             << ": the machine hung here; the lines after it were not carried out\n";
    return machine::kHangStatus;
  } catch (const LineFailure& e) {
    m.PowerDown();
    throw fail(e.problem);
  } catch (const machine::HostError& e) {
    m.PowerDown();
    if (m.Now() > limit) {
      throw fail("still running after 2h of virtual time; stopped");
    }
    throw fail(e.what());
  }
  m.PowerDown();
  output.Flush();
  report();
  return m.state_lost() ? 2 : 0;
}

}  // namespace frontend
