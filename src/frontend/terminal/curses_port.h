// The real terminal behind the terminal host: input through curses, waits
// on the terminal and the signal pipe with poll(), the screen through the
// painter.
#pragma once

#include "frontend/terminal/key_map.h"
#include "frontend/terminal/screen_painter.h"
#include "frontend/common/signal_watch.h"
#include "frontend/terminal/terminal_port.h"

namespace frontend {

// Asks terminfo which codes curses reports for the modified cursor keys and
// tells the decoder.
void RegisterTerminalKeys(KeyDecoder& decoder);

class CursesPort : public TerminalPort {
 public:
  // Curses must be running (TerminalSession).
  explicit CursesPort(SignalWatch& signals) : signals_(signals) {}

  int64_t WallNow() override;
  void WaitReadable(int64_t timeout) override;
  std::vector<TermInput> ReadAvailable() override;
  bool Draw(const machine::ScreenView& screen, const HostOverlay& overlay) override {
    return painter_.Draw(screen, overlay);
  }
  void Resized() override;
  void Beep() override;
  bool TooSmall() override;
  // Paragraphs of text alone on the terminal (messages before the machine
  // starts), until Draw shows the machine again.
  void ShowText(const std::vector<std::wstring>& paragraphs) { painter_.DrawText(paragraphs); }
  bool StopRequested() override;

  // The signal that ended the run; SIGHUP when the terminal went away.
  int stop_signal() const;

 private:
  SignalWatch& signals_;
  ScreenPainter painter_;
  bool hung_up_ = false;
};

}  // namespace frontend
