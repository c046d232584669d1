/*
 * Plays a script of directives against a running machine. At an input wait the directive at next_
 * is carried out unless a scripted wait or the settling of earlier input holds it back; platform
 * calls handle only directives marked to run at once. Both paths move on through Advance(), which
 * also starts the waits that follow. What is left when the program ends goes to Finish().
 */
#include "frontend/headless/headless_host.h"

#include <algorithm>
#include <limits>

#include "frontend/headless/snapshot.h"

namespace frontend {

using machine::Nanos;

namespace {

// Needs b not negative, or the subtraction itself would overflow. A sum past the top stays at the
// largest time instead of wrapping round.
Nanos SaturatingAdd(Nanos a, Nanos b) {
  return a > std::numeric_limits<Nanos>::max() - b ? std::numeric_limits<Nanos>::max() : a + b;
}

}  // namespace

HeadlessHost::HeadlessHost(std::vector<Directive> script, std::ostream& out, bool attributes)
    : script_(std::move(script)), out_(out), attributes_(attributes) {
  // Waits at the top of the script count from power-on, when the clock is 0.
  while (next_ < script_.size() && script_[next_].kind == Directive::Kind::kWait) {
    wait_until_ = SaturatingAdd(wait_until_, script_[next_].duration);
    ++next_;
  }
}

void HeadlessHost::Advance(Nanos now) {
  ++next_;
  text_position_ = 0;
  while (next_ < script_.size() && script_[next_].kind == Directive::Kind::kWait) {
    // An expired wait is first brought up to now, then waits in a row add up: at 5 s, waits of 2 s
    // and 3 s end at 10 s.
    wait_until_ = SaturatingAdd(std::max(wait_until_, now), script_[next_].duration);
    ++next_;
  }
}

bool HeadlessHost::Give(machine::HostContext& machine, const Directive& d) {
  auto press = [&machine](const KeyCombo& combo) {
    GiveKeyEvents(machine, PressEvents(combo));
  };
  switch (d.kind) {
    case Directive::Kind::kKey:
      press(d.combo);
      return true;
    case Directive::Kind::kText:
      // The parser has let through only characters that have a key.
      press(*ComboForCharacter(d.text[text_position_]));
      // One character is typed per call; false keeps the caller on this directive until the last
      // one.
      return ++text_position_ == d.text.size();
    case Directive::Kind::kDown:
      machine.KeyDown(d.combo.key);
      return true;
    case Directive::Kind::kUp:
      machine.KeyUp(d.combo.key);
      return true;
    case Directive::Kind::kButton:
      machine.FrontPanelButton(d.button, d.down);
      return true;
    case Directive::Kind::kSwitch:
      machine.SpeedSwitch();
      return true;
    case Directive::Kind::kWait:
    case Directive::Kind::kSnap:
    case Directive::Kind::kAnswer:
      break;
  }
  return true;
}

void HeadlessHost::Snap(std::string_view name, const machine::ScreenView& screen, Nanos now) {
  out_ << FormatSnapshot(name, now, screen, bells_, attributes_);
  out_.flush();
  bells_ = 0;
  if (snapshot_taker_) snapshot_taker_(name, screen);
}

bool HeadlessHost::Stopping(machine::HostContext& machine) {
  if (stopped_by_signal_) return true;
  if (signals_ == nullptr || signals_->signal_number() == 0) return false;
  stopped_by_signal_ = true;
  machine.RequestPowerOff();
  return true;
}

Nanos HeadlessHost::WaitInput(machine::HostContext& machine, Nanos now, Nanos deadline) {
  if (Stopping(machine)) return now;
  for (;;) {
    if (now < wait_until_) return std::min(deadline, wait_until_);
    // The last input is still on its way when an event is due soon: let it run.
    if (now < settle_until_ && deadline <= settle_until_) return deadline;
    if (next_ == script_.size()) {
      // The flag keeps the final snapshot to one if the machine waits for input again after
      // power-off was asked for.
      if (!ended_) {
        ended_ = true;
        Snap("end", machine.Screen(), now);
      }
      machine.RequestPowerOff();
      return now;
    }
    const Directive& d = script_[next_];
    if (d.kind == Directive::Kind::kSnap) {
      Snap(d.text, machine.Screen(), now);
      Advance(now);
      continue;
    }
    if (d.kind == Directive::Kind::kAnswer) {
      if (answer_taker_) answer_taker_(d, now);
      Advance(now);
      continue;
    }
    // Snapshots and answers loop on at the same moment, but input ends the call, so the machine
    // can act on it before the next directive.
    if (Give(machine, d)) Advance(now);
    settle_until_ = SaturatingAdd(now, kInputSettle);
    return now;
  }
}

void HeadlessHost::Poll(machine::HostContext& machine, Nanos now) {
  // Called at every platform call: the common case must fall out at once.
  if (signals_ != nullptr && Stopping(machine)) return;
  // At most one directive is done per call, and settle_until_ is not looked at, so a marked one
  // does not wait for earlier input to settle.
  if (next_ >= script_.size() || !script_[next_].now || now < wait_until_) return;
  const Directive& d = script_[next_];
  if (d.kind == Directive::Kind::kSnap) {
    Snap(d.text, machine.Screen(), now);
    Advance(now);
    return;
  }
  if (Give(machine, d)) Advance(now);
  settle_until_ = SaturatingAdd(now, kInputSettle);
}

void HeadlessHost::Finish(const machine::ScreenView& last_screen, Nanos now) {
  if (stopped_by_signal_) return;
  // An answer still to come is given at the end, as the snapshots are.
  for (; next_ < script_.size(); ++next_) {
    // Keys, buttons and waits left over are passed by, as the program that would take them has
    // ended.
    const Directive& d = script_[next_];
    if (d.kind == Directive::Kind::kSnap) Snap(d.text, last_screen, now);
    if (d.kind == Directive::Kind::kAnswer && answer_taker_) answer_taker_(d, now);
  }
}

}  // namespace frontend
