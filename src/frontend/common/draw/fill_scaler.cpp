/*
 * Scales a picture into a window in two passes: each needed monitor row is first stretched across
 * into rows_, then neighbouring stretched rows are mixed down into window rows. The constructor
 * works out the shares for both axes, and ScaleRow and Compose only look them up. Stretched rows
 * are kept between calls and marked in row_ready_, so a caller must report each picture row it
 * changed or Compose reuses the old one. Compose leaves the surround alone, so a new window needs
 * ComposeAll first. The panel skips the mixing and is copied dot by dot.
 */
#include "frontend/common/draw/fill_scaler.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Also serves as the opaque alpha bits: the mixes drop the top byte of their inputs and OR this
// back in.
constexpr uint32_t kBlack = 0xFF000000;

// Two pixels in the shares w and 256 - w, red and blue side by side in one
// word: the common case when the picture is made larger.
inline uint32_t Mix2(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  // Blue cannot carry into red: at most 255 * 256 + 128 = 65408, which stays below 65536. The
  // added halves round to nearest, so 255 and 0 with w = 64 give (16320 + 128) >> 8 = 64.
  const uint32_t rb = ((a & 0xFF00FF) * w + (b & 0xFF00FF) * v + 0x800080) >> 8 & 0xFF00FF;
  const uint32_t g = ((a & 0x00FF00) * w + (b & 0x00FF00) * v + 0x008000) >> 8 & 0x00FF00;
  return kBlack | rb | g;
}

// A row of such mixes; the rows do not overlap, so the compiler may take
// several pixels at a time.
void Mix2Row(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t w,
             uint32_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) out[x] = Mix2(a[x], b[x], w);
}

// `stride` is the distance between the pixels mixed: 1 along a row, the stretched row's width down
// a column. With two pixels only the first weight is passed on, because the second is what remains
// of 256.
uint32_t Mix(const uint32_t* pixels, const uint16_t* weights, int count, int stride) {
  if (count == 1) return pixels[0] | kBlack;
  if (count == 2) return Mix2(pixels[0], pixels[stride], weights[0]);
  uint32_t r = 0, g = 0, b = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t p = pixels[static_cast<ptrdiff_t>(i) * stride];
    const uint32_t w = weights[i];
    r += ((p >> 16) & 0xFF) * w;
    g += ((p >> 8) & 0xFF) * w;
    b += (p & 0xFF) * w;
  }
  // The weights add up to 256; rounded to the nearest level.
  return kBlack | ((r + 128) >> 8) << 16 | ((g + 128) >> 8) << 8 | ((b + 128) >> 8);
}

}  // namespace

// Needs `source` of at least 1; a `destination` of 0 or less gives empty tables. For 2 pixels onto
// 3 the step is 0.667: pixel 0 lies wholly in source 0, while pixel 1 covers [0.667, 1.333) and
// takes 128 of each.
FillScaler::Taps FillScaler::TapsFor(int source, int destination) {
  Taps t;
  t.first.resize(static_cast<size_t>(std::max(destination, 0)));
  t.count.resize(t.first.size());
  t.at.resize(t.first.size());
  const double step = static_cast<double>(source) / std::max(destination, 1);
  for (int d = 0; d < destination; ++d) {
    // The destination pixel covers [a, b) of the source.
    const double a = d * step;
    const double b = (d + 1) * step;
    const int first = std::clamp(static_cast<int>(std::floor(a)), 0, source - 1);
    // The end is exclusive: when b is exactly 2.0 the last source pixel is 1, not 2.
    const int last = std::clamp(static_cast<int>(std::ceil(b)) - 1, first, source - 1);
    t.first[static_cast<size_t>(d)] = first;
    t.count[static_cast<size_t>(d)] = last - first + 1;
    t.at[static_cast<size_t>(d)] = static_cast<int>(t.weight.size());
    int total = 0;
    size_t largest = t.weight.size();
    for (int s = first; s <= last; ++s) {
      const double covered = std::min<double>(b, s + 1) - std::max<double>(a, s);
      const auto w = static_cast<uint16_t>(std::lround(std::max(covered, 0.0) / step * 256));
      // `largest` equals the size only before the first push, where it means that none is chosen
      // yet.
      if (largest == t.weight.size() || w > t.weight[largest]) largest = t.weight.size();
      t.weight.push_back(w);
      total += w;
    }
    // Rounding must not brighten or darken: the shares make 256 exactly.
    t.weight[largest] = static_cast<uint16_t>(t.weight[largest] + 256 - total);
  }
  return t;
}

FillScaler::FillScaler(const FrameLayout& layout, const FillPlacement& placement, int window_width,
                       int window_height)
    : layout_(layout),
      placement_(placement),
      window_width_(window_width),
      window_height_(window_height),
      across_(TapsFor(layout.monitor.w, placement.monitor.w)),
      down_(TapsFor(layout.monitor.h, placement.monitor.h)),
      rows_(static_cast<size_t>(layout.monitor.h) *
            static_cast<size_t>(std::max(placement.monitor.w, 0))),
      row_ready_(static_cast<size_t>(layout.monitor.h), 0) {}

void FillScaler::ScaleRow(const uint32_t* source_row, uint32_t* out) const {
  const size_t n = across_.first.size();
  const int* first = across_.first.data();
  const int* count = across_.count.data();
  const int* at = across_.at.data();
  const uint16_t* weight = across_.weight.data();
  for (size_t x = 0; x < n; ++x) {
    const uint32_t* p = source_row + first[x];
    const uint16_t* w = weight + at[x];
    out[x] = count[x] == 1   ? p[0] | kBlack
             : count[x] == 2 ? Mix2(p[0], p[1], w[0])
                             : Mix(p, w, count[x], 1);
  }
}

Rect FillScaler::ComposeAll(std::span<const uint32_t> picture, std::span<uint32_t> window) {
  // Clears what an earlier placement or frame left outside the monitor and panel, which Compose
  // does not touch.
  std::fill(window.begin(), window.end(), kBlack);
  return Compose(picture, 0, layout_.height, window);
}

Rect FillScaler::Compose(std::span<const uint32_t> picture, int top, int rows,
                         std::span<uint32_t> window) {
  const size_t ww = static_cast<size_t>(window_width_);
  if (picture.size() < static_cast<size_t>(layout_.width) * static_cast<size_t>(layout_.height) ||
      window.size() < ww * static_cast<size_t>(window_height_) || rows <= 0) {
    return {};
  }
  // Must come before `top` is clamped: top = -2 with 5 rows ends at row 3, but clamping first
  // would give 5.
  const int bottom = std::min(top + rows, layout_.height);  // one past
  top = std::max(top, 0);
  const Rect& m = placement_.monitor;
  int first_drawn = window_height_, last_drawn = -1;
  auto put_row = [&](int y) {
    first_drawn = std::min(first_drawn, y);
    last_drawn = std::max(last_drawn, y);
  };
  // The monitor: the window rows whose source rows changed.
  if (top < layout_.monitor.h) {
    const int source_bottom = std::min(bottom, layout_.monitor.h);
    // Only the changed rows lose their stretched copy; a window row that also mixes in an
    // unchanged neighbour takes that one from rows_.
    for (int s = top; s < source_bottom; ++s) row_ready_[static_cast<size_t>(s)] = 0;
    for (int d = 0; d < m.h; ++d) {
      const int y = m.y + d;
      if (y < 0 || y >= window_height_) continue;
      const int first = down_.first[static_cast<size_t>(d)];
      const int count = down_.count[static_cast<size_t>(d)];
      // Both ranges exclude their end. If only row 200 changed, a window row mixing 199 and 200 is
      // redrawn, and one mixing 198 and 199 is skipped.
      if (first + count <= top || first >= source_bottom) continue;
      // Each source row scaled across once, then the rows mixed down.
      for (int s = first; s < first + count; ++s) {
        if (row_ready_[static_cast<size_t>(s)]) continue;
        ScaleRow(&picture[static_cast<size_t>(s) * static_cast<size_t>(layout_.width)],
                 &rows_[static_cast<size_t>(s) * static_cast<size_t>(m.w)]);
        row_ready_[static_cast<size_t>(s)] = 1;
      }
      const uint16_t* weights =
          &down_.weight[static_cast<size_t>(down_.at[static_cast<size_t>(d)])];
      uint32_t* out = &window[static_cast<size_t>(y) * ww];
      const uint32_t* in = &rows_[static_cast<size_t>(first) * static_cast<size_t>(m.w)];
      // Columns left or right of the window are cut off: with m.x = -10 drawing starts at
      // stretched column 10.
      const int from_x = std::max(0, -m.x);
      const int to_x = std::min(m.w, window_width_ - m.x);
      // std::copy needs a range that does not run backwards; an empty span falls through to the
      // last loop, which then does nothing.
      if (count == 1 && to_x > from_x) {
        std::copy(in + from_x, in + to_x, out + m.x + from_x);
      } else if (count == 2) {
        Mix2Row(in + from_x, in + m.w + from_x, weights[0], out + m.x + from_x, to_x - from_x);
      } else {
        for (int x = from_x; x < to_x; ++x) out[m.x + x] = Mix(in + x, weights, count, m.w);
      }
      put_row(y);
    }
  }
  // The panel: a whole multiple, dot for dot; the band under the monitor
  // beside it in the panel's own face.
  const Rect& p = placement_.panel;
  const int scale = placement_.panel_scale;
  const int from = std::max(top, layout_.panel.y);
  const uint32_t face =
      picture[static_cast<size_t>(layout_.panel.y) * static_cast<size_t>(layout_.width)];
  const int band_left = std::max(std::min(m.x, p.x), 0);
  const int band_right = std::min(std::max(m.x + m.w, p.x + p.w), window_width_);
  for (int s = from; s < bottom; ++s) {
    const uint32_t* source = &picture[static_cast<size_t>(s) * static_cast<size_t>(layout_.width)];
    for (int k = 0; k < scale; ++k) {
      const int y = p.y + (s - layout_.panel.y) * scale + k;
      if (y < 0 || y >= window_height_) continue;
      uint32_t* out = &window[static_cast<size_t>(y) * ww];
      // The face goes down first, across the wider of monitor and panel, and the panel's dots then
      // overwrite their part of it.
      std::fill(out + band_left, out + std::max(band_left, band_right), face);
      for (int x = 0; x < p.w; ++x) {
        const int wx = p.x + x;
        if (wx >= 0 && wx < window_width_) out[wx] = source[x / scale];
      }
      put_row(y);
    }
  }
  // last_drawn is still -1 when no row landed in the window.
  if (last_drawn < 0) return {};
  return {0, first_drawn, window_width_, last_drawn - first_drawn + 1};
}

}  // namespace frontend
