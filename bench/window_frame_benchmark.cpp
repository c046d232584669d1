// Wall time of drawing one frame of the window frontend's picture: the
// 80 x 25 screen in every attribute with the cursor, its border and the
// front panel, on each adapter's cell. Target: under 2 ms a frame. And of
// the 4:3 fill's smooth scaling of that picture into a fullscreen window:
// the whole picture (a scrolled screen) and one row of text.
//   build/fdu_benchmarks --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/fill_scaler.h"
#include "frontend/common/draw/frame_renderer.h"

namespace {

void BM_WindowFrame(benchmark::State& state) {
  const auto adapter = static_cast<machine::DisplayAdapter>(state.range(0));
  const frontend::AdapterLook look = frontend::LookOfAdapter(adapter, 60.0);
  // The installed fonts where there are any; the time is the same with a
  // blank one.
  frontend::CellFontResult loaded = frontend::LoadCellFont(frontend::kConsoleFontDirectory, look.cell_height);
  frontend::CellFont font = loaded.font ? *loaded.font : frontend::CellFont(8, look.cell_height);
  if (look.cell_width == 9) font = font.WithNinthColumn();
  frontend::FrameRenderer renderer(look, font);
  std::vector<uint8_t> cells(2 * 80 * 25);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = static_cast<uint8_t>(i / 2 * 7);
    cells[i + 1] = static_cast<uint8_t>(i / 2 * 13);
  }
  machine::ScreenView view;
  view.cells = cells.data();
  view.cursor_visible = true;
  view.cursor_row = 12;
  view.cursor_column = 40;
  view.lcd = "SYSTEM TEST  OK ";
  view.border = 1;
  std::vector<uint32_t> pixels(renderer.PixelCount());
  int frame = 0;
  for (auto _ : state) {
    renderer.Draw(view, {}, frontend::BlinkAt(frame++), pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetLabel(loaded.font ? "console fonts" : "blank font");
}
BENCHMARK(BM_WindowFrame)
    ->Arg(static_cast<int>(machine::DisplayAdapter::kColour))
    ->Arg(static_cast<int>(machine::DisplayAdapter::kMonochrome))
    ->Arg(static_cast<int>(machine::DisplayAdapter::kEga))
    ->Unit(benchmark::kMicrosecond);

// The fill of a 1920 x 1080 screen: range(0) 0 for the whole picture, 1
// for one row of text (what typing changes).
void BM_WindowFill(benchmark::State& state) {
  const frontend::AdapterLook look = frontend::LookOfAdapter(machine::DisplayAdapter::kColour, 60.0);
  const frontend::FrameLayout layout = frontend::LayoutFor(look);
  constexpr int kWidth = 1920, kHeight = 1080;
  const frontend::FillPlacement at = frontend::FillWindow(layout, kWidth, kHeight);
  frontend::FillScaler scaler(layout, at, kWidth, kHeight);
  std::vector<uint32_t> picture(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint32_t> window(static_cast<size_t>(kWidth) * kHeight);
  scaler.ComposeAll(picture, window);
  const bool one_row = state.range(0) == 1;
  const int row_h = look.cell_height * look.line_repeat;
  for (auto _ : state) {
    if (one_row) {
      benchmark::DoNotOptimize(scaler.Compose(picture, layout.display.y + 12 * row_h, row_h, window));
    } else {
      benchmark::DoNotOptimize(scaler.Compose(picture, 0, layout.height, window));
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(one_row ? "one row of text" : "the whole picture");
}
BENCHMARK(BM_WindowFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
