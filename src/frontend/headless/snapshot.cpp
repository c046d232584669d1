#include "frontend/headless/snapshot.h"

#include <cstdio>

#include "frontend/common/cp437.h"
#include "frontend/common/screen_text.h"

namespace frontend {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

std::string SnapshotHeader(std::string_view name, machine::Nanos time,
                           const machine::ScreenView& screen, int bells) {
  // Milliseconds, cut rather than rounded, so a time never shows a moment
  // that has not come yet.
  machine::Nanos millis = time / machine::kMilli;
  char t[40];
  std::snprintf(t, sizeof t, "%lld.%03lld", static_cast<long long>(millis / 1000),
                static_cast<long long>(millis % 1000));
  std::string out = "--- snap ";
  out += name;
  out += " t=";
  out += t;
  out += "s mode=" + std::to_string(screen.mode);
  if (screen.cursor_visible) {
    out += " cursor=" + std::to_string(screen.cursor_row + 1) + "," +
           std::to_string(screen.cursor_column + 1);
  } else {
    out += " cursor=hidden";
  }
  out += " shape=";
  AppendHex(out, screen.cursor_start);
  AppendHex(out, screen.cursor_end);
  out += " bell=" + std::to_string(bells);
  // Black, the border of every screen but a few test patterns, goes
  // unsaid, so a header names the border only where there is one to see.
  if (screen.border != 0) out += " border=" + std::to_string(screen.border & 0x0F);
  if (!screen.lcd.empty()) out += " lcd=\"" + Cp437StringToUtf8(screen.lcd) + "\"";
  return out;
}

std::string FormatSnapshot(std::string_view name, machine::Nanos time,
                           const machine::ScreenView& screen, int bells, bool attributes) {
  std::string out = SnapshotHeader(name, time, screen, bells);
  out += '\n';
  for (int row = 0; row < screen.rows; ++row) {
    out += ScreenRowText(screen, row);
    out += '\n';
    if (attributes) {
      const uint8_t* cells =
          screen.cells ? screen.cells + static_cast<size_t>(row) * screen.columns * 2 : nullptr;
      for (int column = 0; column < screen.columns; ++column) {
        AppendHex(out, cells ? cells[column * 2 + 1] : 0x00);
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace frontend
