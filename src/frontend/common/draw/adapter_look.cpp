#include "frontend/common/draw/adapter_look.h"

namespace frontend {

namespace {

// The RGBI colours of the colour monitor, dark yellow turned brown as the
// IBM colour display does it; the EGA's text palette is the same.
constexpr std::array<uint32_t, 16> kRgbi = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The monochrome display's green phosphor: off, normal and intense.
constexpr uint32_t kMonoOff = 0x000000;
constexpr uint32_t kMonoNormal = 0x22AA22;
constexpr uint32_t kMonoBright = 0x66FF66;

}  // namespace

AdapterLook LookOfAdapter(machine::DisplayAdapter adapter, double refresh_hz) {
  AdapterLook look;
  look.refresh_hz = refresh_hz > 0 ? refresh_hz : 60.0;
  switch (adapter) {
    case machine::DisplayAdapter::kMonochrome:
      look.cell_width = 9;
      look.cell_height = 14;
      look.line_repeat = 1;
      look.monochrome = true;
      look.border = false;
      for (int i = 0; i < 16; ++i) {
        look.palette[static_cast<size_t>(i)] = i == 0 ? kMonoOff : i < 8 ? kMonoNormal : kMonoBright;
      }
      return look;
    case machine::DisplayAdapter::kEga:
      look.cell_width = 8;
      look.cell_height = 14;
      look.line_repeat = 1;
      look.palette = kRgbi;
      return look;
    case machine::DisplayAdapter::kColour:
    case machine::DisplayAdapter::kNone:
      break;
  }
  look.palette = kRgbi;
  return look;
}

BlinkPhase BlinkAt(int64_t frame) {
  BlinkPhase phase;
  phase.cursor_on = (frame / AdapterLook::kCursorBlinkFrames) % 2 == 0;
  phase.characters_on = (frame / AdapterLook::kCharacterBlinkFrames) % 2 == 0;
  return phase;
}

int64_t FrameAt(int64_t elapsed_ns, double refresh_hz) {
  if (elapsed_ns <= 0) return 0;
  return static_cast<int64_t>(static_cast<double>(elapsed_ns) * refresh_hz / 1e9);
}

}  // namespace frontend
