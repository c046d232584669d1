#include "frontend/terminal/terminal_host.h"

#include <algorithm>

#include "frontend/common/key_events.h"

namespace frontend {

TerminalHost::TerminalHost(TerminalPort& port, KeyDecoder decoder, bool turbo, bool enhanced)
    : ControlledHost([&port] { return port.WallNow(); }, [&port](int64_t ns) { port.Sleep(ns); },
                     turbo),
      port_(port),
      decoder_(std::move(decoder)),
      enhanced_(enhanced) {}

machine::Nanos TerminalHost::WaitForInput(machine::HostContext& machine, machine::Nanos now,
                                          machine::Nanos deadline) {
  // Whatever the program drew before it began to wait is shown now; while
  // it waits nothing changes, so nothing is drawn until something happens.
  // Short waits in quick succession (a program waiting on a fast device)
  // keep to the drawing rate: a later wait or poll shows the screen soon.
  // What a key made the program draw is shown at once all the same.
  int64_t start = port_.WallNow();
  bool short_wait = deadline - now < kDrawInterval;
  if (!short_wait || start - last_draw_ >= kDrawInterval || AnswerOnScreen(machine)) {
    Draw(machine);
  }
  int64_t paused = 0;  // wall time the terminal was too small: not the machine's
  bool was_paused = false;
  for (;;) {
    Handled handled = HandleInput(machine);
    if (!handled.by_machine && port_.TooSmall()) {
      if (handled.anything) Draw(machine);
      int64_t pause_start = port_.WallNow();
      port_.WaitReadable(-1);
      paused += port_.WallNow() - pause_start;
      was_paused = true;
      continue;
    }
    if (was_paused) {
      Draw(machine);
      was_paused = false;
    }
    int64_t elapsed = std::max<int64_t>(port_.WallNow() - start - paused, 0);
    machine::Nanos reached = deadline - now <= elapsed ? std::max(deadline, now) : now + elapsed;
    if (handled.by_machine || reached >= deadline) return reached;
    // The host menu may have moved, the terminal changed its size, or the
    // keys notice had its time.
    if (handled.anything || KeysNoticeOver()) Draw(machine);
    int64_t timeout = deadline == machine::kNever ? -1 : deadline - reached;
    if (keys_notice_drawn_) {
      // Waking when the notice's time is up puts the row's facts back
      // while the program waits for a key.
      int64_t left = std::max<int64_t>(keys_notice_until_ - port_.WallNow(), 0);
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    port_.WaitReadable(timeout);
  }
}

void TerminalHost::Poll(machine::HostContext& machine, machine::Nanos now) {
  controls_.pacing().Start(now);
  // The first change on the screen after a key is the answer the user waits
  // for: it goes out now rather than at the next input check. Later changes
  // keep to the drawing rate, so a busy program is not slowed by drawing.
  if (AnswerOnScreen(machine)) Draw(machine);
  int64_t wall = port_.WallNow();
  if (wall - last_input_check_ < kInputInterval) return;
  last_input_check_ = wall;
  Handled handled = HandleInput(machine);
  if (!handled.by_machine && port_.TooSmall()) {
    Pause(machine, now);
    return;
  }
  if (wall - last_draw_ >= kDrawInterval) Draw(machine);
}

void TerminalHost::Pause(machine::HostContext& machine, machine::Nanos now) {
  // A busy program stops where it is, as a machine whose clock has stopped:
  // nothing it does could be seen, and keys typed at a notice are not meant
  // for it.
  Draw(machine);
  for (;;) {
    port_.WaitReadable(-1);
    Handled handled = HandleInput(machine);
    if (handled.by_machine || !port_.TooSmall()) break;
    if (handled.anything) Draw(machine);
  }
  Draw(machine);
  // Pacing goes on from here rather than running the pause's wall time
  // through unpaced.
  controls_.pacing().Resume(now);
}

TerminalHost::Handled TerminalHost::HandleInput(machine::HostContext& machine) {
  Handled handled = ReadInput(machine);
  if (handled.by_machine) answer_pending_ = true;
  return handled;
}

bool TerminalHost::AnswerOnScreen(machine::HostContext& machine) const {
  return answer_pending_ && shown_.Differs(machine.Screen());
}

TerminalHost::Handled TerminalHost::ReadInput(machine::HostContext& machine) {
  if (port_.StopRequested()) {
    controls_.PowerOff(machine);
    return {true, true};
  }
  std::vector<TermInput> inputs = port_.ReadAvailable();
  if (inputs.empty()) return {};
  if (enhanced_) return {true, HandleEnhanced(machine, inputs)};
  bool handed_on = false;
  for (const TermKey& key : decoder_.Decode(inputs)) {
    // Behind the too-small notice no key means anything.
    if (key.kind != TermKey::Kind::kResize && port_.TooSmall()) continue;
    switch (key.kind) {
      case TermKey::Kind::kResize:
        port_.Resized();
        break;
      case TermKey::Kind::kHostKey:
        controls_.PressHostKey();
        break;
      case TermKey::Kind::kCombo:
        if (const std::optional<bool> host = ForHost(machine, key.combo)) {
          handed_on |= *host;
          break;
        }
        GiveKeyEvents(machine, PressEvents(key.combo));
        handed_on = true;
        break;
    }
  }
  return {true, handed_on};
}

bool TerminalHost::HandleEnhanced(machine::HostContext& machine,
                                  const std::vector<TermInput>& inputs) {
  bool handed_on = false;
  for (const EnhancedEvent& e : enhanced_decoder_.Decode(inputs)) {
    if (e.kind != EnhancedEvent::Kind::kResize && port_.TooSmall()) continue;
    switch (e.kind) {
      case EnhancedEvent::Kind::kResize:
        port_.Resized();
        break;
      case EnhancedEvent::Kind::kHostKey:
        controls_.PressHostKey();
        break;
      case EnhancedEvent::Kind::kMake:
        if (const std::optional<bool> host = ForHost(machine, KeyCombo{{}, e.key})) {
          handed_on |= *host;
          break;
        }
        machine.KeyDown(e.key);
        handed_on = true;
        break;
      case EnhancedEvent::Kind::kBreak:
        // A release always reaches the machine: the key may have gone down
        // before the menu opened (the Ctrl of Ctrl-]), and the release of
        // a key that is up means nothing to the keyboard.
        machine.KeyUp(e.key);
        handed_on = true;
        break;
    }
  }
  return handed_on;
}

std::optional<bool> TerminalHost::ForHost(machine::HostContext& machine, const KeyCombo& key) {
  const HostControls::Pressed pressed = controls_.Press(machine, key, key);
  if (!pressed.host) return std::nullopt;
  return pressed.keys_sent || controls_.Carry(machine, pressed.chosen);
}

void TerminalHost::Draw(machine::HostContext& machine) {
  controls_.TakeMessages(machine);
  const HostMenu& menu = controls_.menu();
  HostOverlay overlay{menu.open(), menu.selected(), controls_.turbo(), controls_.notice()};
  overlay.keys_as_presses = !enhanced_;
  overlay.menu_hunt = menu.hunt_item();
  if (controls_.hunt().open()) overlay.dialog = controls_.hunt().View();
  int64_t now = port_.WallNow();
  if (overlay.keys_as_presses && keys_notice_until_ < 0) keys_notice_until_ = now + kKeysNoticeTime;
  overlay.keys_notice = overlay.keys_as_presses && now < keys_notice_until_;
  keys_notice_drawn_ = overlay.keys_notice;
  const machine::ScreenView screen = machine.Screen();
  // A change the terminal does not show (a hidden cursor that moved) is no
  // answer yet: the watch for one goes on.
  if (port_.Draw(screen, overlay)) answer_pending_ = false;
  shown_.Remember(screen);
  last_draw_ = port_.WallNow();
}

bool TerminalHost::KeysNoticeOver() {
  return keys_notice_drawn_ && port_.WallNow() >= keys_notice_until_;
}

}  // namespace frontend
