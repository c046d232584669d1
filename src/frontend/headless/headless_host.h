// The host of a headless run: carries out a key script at the program's
// input points and writes snapshots of the screen.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include "frontend/common/signal_watch.h"
#include "frontend/headless/script.h"
#include "machine/host/host.h"

namespace frontend {

class HeadlessHost : public machine::Host {
 public:
  // Input reaches the program through the keyboard's own timing; until the
  // events that follow an input have run (or this much time has passed),
  // the next directive waits, so a snapshot shows the program's answer to
  // the key before it rather than the screen the key was typed on.
  static constexpr machine::Nanos kInputSettle = 20 * machine::kMilli;

  // Snapshots go to `out`; with `attributes` each row is followed by its
  // attribute bytes.
  HeadlessHost(std::vector<Directive> script, std::ostream& out, bool attributes);

  // Who takes the script's answer (a hunt's); without one it is passed over.
  using AnswerTaker = std::function<void(const Directive& answer, machine::Nanos now)>;
  void set_answer_taker(AnswerTaker taker) { answer_taker_ = std::move(taker); }
  // Who sees each snapshot's screen besides the output (--png's pictures).
  using SnapshotTaker = std::function<void(std::string_view name, const machine::ScreenView& screen)>;
  void set_snapshot_taker(SnapshotTaker taker) { snapshot_taker_ = std::move(taker); }

  machine::Nanos WaitInput(machine::HostContext& machine, machine::Nanos now,
                           machine::Nanos deadline) override;
  void Poll(machine::HostContext& machine, machine::Nanos now) override;
  void Bell() override { ++bells_; }

  // The program has ended (exit, power-off): the snapshots the script still
  // holds are written with the last screen.
  void Finish(const machine::ScreenView& last_screen, machine::Nanos now);

  // The script was used up and the final snapshot written.
  bool ended() const { return ended_; }

  // A signal that `signals` sees stops the run at the next platform call or
  // input point: the machine is switched off as at the end of a script, and
  // the snapshots still due are not written (they would show a screen the
  // script did not ask for).
  void StopOnSignal(const SignalWatch* signals) { signals_ = signals; }
  bool stopped_by_signal() const { return stopped_by_signal_; }

 private:
  // Steps past the directive just carried out, and starts the waits that
  // follow it: they count from this moment.
  void Advance(machine::Nanos now);
  // Hands over a directive that gives input; false while a text still has
  // characters to type.
  bool Give(machine::HostContext& machine, const Directive& d);
  void Snap(std::string_view name, const machine::ScreenView& screen, machine::Nanos now);
  // True once a signal has asked the run to stop (and the power-off is asked for).
  bool Stopping(machine::HostContext& machine);

  std::vector<Directive> script_;
  std::ostream& out_;
  bool attributes_;
  size_t next_ = 0;                  // the directive to carry out next
  size_t text_position_ = 0;         // characters of a text already typed
  machine::Nanos wait_until_ = 0;    // end of the running wait
  machine::Nanos settle_until_ = 0;  // see kInputSettle
  bool ended_ = false;
  int bells_ = 0;  // since the last snapshot
  const SignalWatch* signals_ = nullptr;
  bool stopped_by_signal_ = false;
  AnswerTaker answer_taker_;
  SnapshotTaker snapshot_taker_;
};

}  // namespace frontend
