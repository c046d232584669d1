// The picture put into a window by a FillPlacement: the monitor stretched
// smoothly to its place, each window pixel the mix of the picture's dots it
// covers in the share it covers them (a box filter: a dot's edge is soft
// over one window pixel at most, never blurred further), and the panel at
// its whole multiple, every dot the same size. Nearest-neighbour scaling by
// a factor that is not whole would make the dots and scan lines unevenly
// one or two pixels wide, which shows in every letter; a monitor's beam has
// soft edges anyway. Knows nothing of SDL.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frontend/common/draw/frame_layout.h"

namespace frontend {

class FillScaler {
 public:
  // For a window of `window_width` x `window_height` showing `layout`'s
  // picture at `placement`; does the sums once, for every frame after.
  FillScaler(const FrameLayout& layout, const FillPlacement& placement, int window_width,
             int window_height);

  const FillPlacement& placement() const { return placement_; }
  int window_width() const { return window_width_; }
  int window_height() const { return window_height_; }

  // Draws into `window` (window_width x window_height pixels, row by row)
  // what the picture's rows [top, top + rows) reach, and returns the window
  // rows drawn, all across. The window round the picture is black.
  Rect Compose(std::span<const uint32_t> picture, int top, int rows, std::span<uint32_t> window);
  // The whole window.
  Rect ComposeAll(std::span<const uint32_t> picture, std::span<uint32_t> window);

 private:
  // Which source pixels make up each destination pixel along one axis, and
  // in what share (out of 256).
  struct Taps {
    std::vector<int> first;  // per destination pixel: its first source pixel
    std::vector<int> count;  // and how many
    std::vector<int> at;     // where its weights start in `weight`
    std::vector<uint16_t> weight;
  };
  static Taps TapsFor(int source, int destination);
  void ScaleRow(const uint32_t* source_row, uint32_t* out) const;

  FrameLayout layout_;
  FillPlacement placement_;
  int window_width_;
  int window_height_;
  Taps across_;                 // the monitor's columns
  Taps down_;                   // the monitor's rows
  std::vector<uint32_t> rows_;  // picture rows scaled across, one per monitor row of the picture
  std::vector<char> row_ready_;
};

}  // namespace frontend
