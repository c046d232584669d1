// The AT's NMI logic between the board and the processor: the request of
// port 61h's check latches passes a gate with the NMI mask (port 70h bit 7)
// and reaches the processor's NMI input, which acts on a rising edge. So a
// request that comes while NMI is masked is not lost: it arrives when the
// mask is lifted, unless the latch was cleared first.
//
// The mask belongs to the processor's side; this sits on the board only
// until the processor takes its NMI line, and then moves there whole.
#pragma once

#include <functional>
#include <utility>

namespace machine {

class NmiGate {
 public:
  // `nmi` is the processor's NMI input, called once per rising edge.
  explicit NmiGate(std::function<void()> nmi) : nmi_(std::move(nmi)) {}

  // The request line from the check latches.
  void SetRequest(bool level) {
    request_ = level;
    Update();
  }
  // Bit 7 of the last write to port 70h.
  void SetMasked(bool masked) {
    masked_ = masked;
    Update();
  }
  bool masked() const { return masked_; }

 private:
  void Update() {
    const bool level = request_ && !masked_;
    const bool rising = level && !output_;
    // Set before the call: the handler may touch the latches or the mask.
    output_ = level;
    if (rising && nmi_) nmi_();
  }

  std::function<void()> nmi_;
  bool request_ = false;
  bool masked_ = false;
  bool output_ = false;
};

}  // namespace machine
