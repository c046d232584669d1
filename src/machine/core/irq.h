// An interrupt request line from a device to the interrupt controller.
#pragma once

#include <functional>
#include <utility>

namespace machine {

class IrqLine {
 public:
  IrqLine() = default;
  explicit IrqLine(std::function<void(bool)> sink) : sink_(std::move(sink)) {}
  // Drives the line; the controller sees the edges.
  void Set(bool level) {
    if (sink_) sink_(level);
  }
  void Raise() { Set(true); }
  void Lower() { Set(false); }
  // A short pulse, as edge-triggered devices on the AT bus give.
  void Pulse() {
    Set(true);
    Set(false);
  }

 private:
  std::function<void(bool)> sink_;
};

}  // namespace machine
