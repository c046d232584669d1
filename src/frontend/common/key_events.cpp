/*
 * Turns a combination into a balanced run of makes and breaks, and plays such a run into a machine
 * one event after another.
 */
#include "frontend/common/key_events.h"

namespace frontend {

std::vector<KeyEvent> PressEvents(const KeyCombo& combo) {
  std::vector<KeyEvent> events;
  // Each modifier needs two events and the key two: Ctrl+Alt+Del gives 2 * 2 + 2 = 6.
  events.reserve(combo.modifiers.size() * 2 + 2);
  for (machine::KeyId m : combo.modifiers) events.push_back({m, true});
  events.push_back({combo.key, true});
  events.push_back({combo.key, false});
  for (auto it = combo.modifiers.rbegin(); it != combo.modifiers.rend(); ++it) {
    events.push_back({*it, false});
  }
  return events;
}

void GiveKeyEvents(machine::HostContext& machine, const std::vector<KeyEvent>& events) {
  for (const KeyEvent& e : events) {
    if (e.down) {
      machine.KeyDown(e.key);
    } else {
      machine.KeyUp(e.key);
    }
  }
}

}  // namespace frontend
