// --png DIR: each snapshot of a headless run also as DIR/NAME.png, drawn by
// the window's renderer at the adapter's cell geometry. Each file is made
// under a temporary name and renamed into place once whole; the names were
// checked when the script was read (ScriptRules), so none leads out of DIR.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontend/common/draw/frame_renderer.h"
#include "machine/host/host.h"
#include "machine/profile/profile.h"

namespace frontend {

class PngSnapshots {
 public:
  // Empty, with `error` set (the fonts are missing, say), when the pictures
  // cannot be drawn for `profile`'s adapter. `dir` exists.
  static std::optional<PngSnapshots> Open(const std::string& dir, const machine::Profile& profile,
                                          std::string& error);

  // Writes DIR/NAME.png. A picture that cannot be written is kept as the
  // first error; the run goes on.
  void Take(std::string_view name, const machine::ScreenView& screen);

  // The first picture that could not be written, as one line; empty when
  // all were.
  const std::string& error() const { return error_; }

 private:
  PngSnapshots(std::string dir, FrameRenderer renderer)
      : dir_(std::move(dir)), renderer_(std::move(renderer)) {}

  std::string dir_;
  FrameRenderer renderer_;
  std::string error_;
};

}  // namespace frontend
