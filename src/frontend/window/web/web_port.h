// The window host's window in a web page: the page's canvas, its key and
// mouse events, the browser's clock. The program waits for keys deep inside
// its calls; each wait here hands the page's event loop back to the browser
// (Asyncify) until an event comes or the time is up, so an idle machine
// costs the page nothing and a busy one never holds it for long.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/window/host/window_port.h"

namespace frontend {

class WebPort : public WindowPort {
 public:
  // A busy program gives the page its event loop back at least this often
  // (wall time): the picture is shown and keys come in.
  static constexpr int64_t kLongestTurn = 12'000'000;

  // `width` x `height`: the picture, which the page scales. `state_dir`:
  // what the machine keeps, saved to the browser's storage when it changes.
  WebPort(int width, int height, std::string state_dir);

  void Wait(int64_t timeout_ns) override;
  std::vector<WindowEvent> Take() override;
  // The picture's own size: the page scales the canvas by whole multiples
  // itself and gives mouse positions in picture pixels.
  void OutputSize(int& width, int& height) const override;
  void Present(std::span<const uint32_t> pixels, int width, int height,
               const Placement& placement, const Rect& changed, bool all) override;
  // Asks the browser for the canvas over the whole screen, or back; the
  // page scales it to fit.
  void SetFullscreen(bool on) override;
  int64_t WallNow() const override;
  void Sleep(int64_t ns) override;
  void Beep() override;

  // Saves the state directory to the browser's storage when a file in it
  // changed since the last save: at each input wait, as the native host's
  // files are written at once, and at power-off.
  void SaveStateIfChanged();

 private:
  // Gives the page a turn when the program has held it too long.
  void YieldIfDue();
  std::string StateSignature() const;

  int width_;
  int height_;
  std::string state_dir_;
  std::string saved_signature_;
  int64_t last_turn_;
  std::vector<uint8_t> rgba_;
};

}  // namespace frontend
